/*
 * Answers Qt's own texts from the program's table through one translator that its counted users
 * share.
 */
#include "shell/framework/translator.h"

#include "resources/qt_texts.h"

#include <QCoreApplication>

#include <memory>

namespace fw {

QString CQtTextTranslator::translate(const char* context, const char* sourceText, const char*,
                                     int) const {
  const char* greek = Res_FindQtText(context, sourceText);
  // A null string tells Qt that this translator has no answer, so the source text can stand.
  return greek ? QString::fromUtf8(greek) : QString();
}

namespace {

struct Installed {
  std::unique_ptr<CQtTextTranslator> translator;
  int users = 0;
};

Installed& TheTranslator() {
  static Installed installed;
  return installed;
}

}  // namespace

void InstallQtTextTranslator() {
  Installed& t = TheTranslator();
  ++t.users;
  if (t.translator || QCoreApplication::instance() == nullptr) return;
  t.translator = std::make_unique<CQtTextTranslator>();
  QCoreApplication::installTranslator(t.translator.get());
}

void RemoveQtTextTranslator() {
  Installed& t = TheTranslator();
  // A surplus call leaves the count at zero; with two users, the first call brings it to one and
  // keeps the translator.
  if (t.users == 0 || --t.users > 0) return;
  if (t.translator && QCoreApplication::instance())
    QCoreApplication::removeTranslator(t.translator.get());
  t.translator.reset();
}

}  // namespace fw
