// Qt's own dialogs (file, colour, print, message and button boxes) and a
// document window's own menu in the program's language: a translator
// installed on the application answers Qt's source texts from the program's
// table (resources/qt_texts.h). A text the table lacks stays as Qt has it.
//
// Rules: one translator for the process, installed by the first
// application object and removed by the last.
#pragma once

#include <QTranslator>

namespace fw {

class CQtTextTranslator : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override;
};

// Installs the translator on the application (once; counted).
void InstallQtTextTranslator();
void RemoveQtTextTranslator();

}  // namespace fw
