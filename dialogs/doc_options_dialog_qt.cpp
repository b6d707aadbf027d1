#include "dialogs/doc_options_dialog_qt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "engine/doc/doc.h"
#include "engine/doc/tool_list.h"
#include "engine/model/current_sketch.h"
#include "interact/doc_options.h"
#include "platform/host.h"
#include "platform/qt_text_qt.h"
#include "resources/dialog_templates.h"

using namespace fw;

namespace {

struct Captions {
  const char* pages;
  const char* tools;
};
constexpr struct {
  unsigned id;
  Captions text;
} kCaptions[] = {
    {CDocOptionsDialog::kNameLabel, {"&Όνομα σελίδας:", "&Όνομα εργαλείου:"}},
    {CDocOptionsDialog::kAdd, {"&Προσθήκη σελίδας", "&Αντιγραφή εργαλείου"}},
    {CDocOptionsDialog::kRemove, {"&Αφαίρεση σελίδας", "&Αφαίρεση εργαλείου"}},
    {CDocOptionsDialog::kOption, {"&Ετικέτα σελίδας", "&Προβολή αρχείου εντολών"}},
};

QListWidget* ListOf(const CTRVDialog* d) {
  return qobject_cast<QListWidget*>(d->GetDlgItemWidget(CDocOptionsDialog::kList));
}

QLineEdit* EditOf(const CTRVDialog* d) {
  return qobject_cast<QLineEdit*>(d->GetDlgItemWidget(CDocOptionsDialog::kName));
}

}  // namespace

IMPLEMENT_DYNAMIC(CDocOptionsDialog, CTRVDialog)

CDocOptionsDialog::CDocOptionsDialog(int32_t* record)
    : CTRVDialog(Res_FindDialogTemplate(kDlgTemplateDocOptions)), m_record(record) {}

DocContainer* CDocOptionsDialog::Container() const {
  return g_ActiveContainer;
}

int CDocOptionsDialog::Selection() const {
  QListWidget* list = ListOf(this);
  return list ? list->currentRow() : -1;
}

bool CDocOptionsDialog::OnInitDialog() {
  const bool result = CTRVDialog::OnInitDialog();
  m_pages = m_record[2] == kDocOptsViewPages;
  if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(m_pages ? kPages : kTools))) {
    b->setChecked(true);
  }
  if (QListWidget* list = ListOf(this)) {
    // A drop moves the entry; the list shows the result as the engine has it.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    QObject::connect(list->model(), &QAbstractItemModel::rowsMoved,
                     [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                       if (m_filling) return;
                       const int to = row > start ? row - 1 : row;
                       if (to != start)
                         QMetaObject::invokeMethod(
                             ListOf(this), [this, start, to]() { MoveEntry(start, to); },
                             Qt::QueuedConnection);
                     });
    QObject::connect(list, &QListWidget::currentRowChanged, [this](int row) {
      if (m_filling || row < 0) return;
      if (m_pages) Doc_GoToPage(Container(), row);
      RefreshControls();
    });
  }
  const int start = Doc_CurrentPageIndex(Container());
  SetModeCaptions();
  FillList(start < 0 ? 0 : start);
  RefreshControls();
  return result;
}

void CDocOptionsDialog::SetModeCaptions() {
  for (const auto& c : kCaptions) {
    QWidget* w = GetDlgItemWidget(c.id);
    const QString text = QString::fromUtf8(m_pages ? c.text.pages : c.text.tools);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      b->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(QString(text).remove(QLatin1Char('&')));  // a label has no mnemonic here
    }
  }
}

void CDocOptionsDialog::FillList(int index) {
  QListWidget* list = ListOf(this);
  if (!list) return;
  DocContainer* c = Container();
  const int n = m_pages ? Doc_PageCount(c) : DocOpts_ToolEntryCount();
  if (index < 0) index = std::max(list->currentRow(), 0);
  if (index >= n) index = n - 1;
  m_filling = true;
  list->clear();
  for (int i = 0; i < n; ++i) {
    char name[kDocOptsNameSize];
    if (m_pages) {
      DocOpts_PageName(c, i, name);
    } else {
      DocOpts_ToolName(i, name, sizeof name);
    }
    list->addItem(Cp1253_ToQString(name));
  }
  if (index >= 0) list->setCurrentRow(index);
  m_filling = false;
  if (m_pages && index >= 0) Doc_GoToPage(c, index);
  RefreshControls();
}

void CDocOptionsDialog::RefreshControls() {
  QListWidget* list = ListOf(this);
  if (!list) return;
  DocContainer* c = Container();
  const int sel = list->currentRow();
  const int count = list->count();
  const bool valid = sel >= 0 && sel < count;
  EnableControl(kAdd, m_pages);  // copying tools in waits for the Custom Tools menu's copy list
  const bool showList = m_pages || count > 0;
  ShowControl(kNoTools, !showList);
  ShowControl(kList, showList);
  ShowControl(kName, showList);
  ShowControl(kNameLabel, showList);
  EnableControl(kRemove, valid && (m_pages ? count > 1 : count > 0));
  if (auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(kOption))) {
    if (m_pages) {
      box->setEnabled(count > 1);
      box->setChecked(c && c->showPageTabs != 0);
    } else {
      box->setEnabled(true);
      box->setChecked(Host_IsScriptViewVisible() != 0);
    }
  }
  if (QLineEdit* edit = EditOf(this)) {
    m_filling = true;
    edit->setText(valid ? list->item(sel)->text() : QString());
    m_filling = false;
  }
}

void CDocOptionsDialog::SetMode(bool pages) {
  if (!m_pages) m_toolSelection = std::max(Selection(), 0);
  m_pages = pages;
  int index = 0;
  if (pages) {
    index = std::max(Doc_CurrentPageIndex(Container()), 0);
  } else {
    index = m_toolSelection;
  }
  SetModeCaptions();
  FillList(index);
  if (m_hWnd) m_hWnd->update();
}

void CDocOptionsDialog::CommitName(int index) {
  QListWidget* list = ListOf(this);
  QLineEdit* edit = EditOf(this);
  if (!list || !edit || index < 0 || index >= list->count()) return;
  const std::string text = Cp1253_FromQString(edit->text()).substr(0, kDocOptsNameSize - 1);
  char name[kDocOptsNameSize];
  if (m_pages) {
    DocOpts_RenamePage(Container(), index, text.c_str());
    DocOpts_PageName(Container(), index, name);
  } else {
    DocOpts_RenameTool(index, text.c_str());
    DocOpts_ToolName(index, name, sizeof name);
  }
  m_filling = true;
  list->item(index)->setText(Cp1253_ToQString(name));
  m_filling = false;
}

void CDocOptionsDialog::MoveEntry(int from, int to) {
  if (m_pages) {
    DocOpts_MovePage(Container(), from, to);
  } else {
    DocOpts_MoveTool(from, to);
  }
  FillList(to);
  RefreshControls();
}

bool CDocOptionsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const unsigned code = HighWord(wParam);
  if (code == BN_CLICKED && (id == kPages || id == kTools)) {
    const bool pages = id == kPages;
    if (pages != m_pages) SetMode(pages);
    return true;
  }
  if (id == kName && code == EN_CHANGE) {
    if (!m_filling && !m_pages && Selection() >= 0) {
      DocOpts_RenameTool(Selection(), Cp1253_FromQString(EditOf(this)->text()).c_str());
    }
    return true;
  }
  if (id == kName && code == EN_KILLFOCUS) {
    if (!m_guard) {
      m_guard = true;
      CommitName(Selection());
      m_guard = false;
    }
    return true;
  }
  if (id == kAdd && code == BN_CLICKED) {
    if (m_pages) {
      m_guard = true;
      CommitName(Selection());
      m_guard = false;
      DocOpts_AddBlankPage(Container());
      FillList(Doc_PageCount(Container()) - 1);
    }
    return true;
  }
  if (id == kRemove && code == BN_CLICKED) {
    if (m_pages) {
      DocOpts_RemovePage(Container(), Selection());
    } else {
      DocOpts_RemoveTool(Selection());
    }
    FillList(-1);
    return true;
  }
  if (id == kOption && code == BN_CLICKED) {
    auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(kOption));
    const bool ticked = box && box->isChecked();
    if (m_pages) {
      if (DocContainer* c = Container()) c->showPageTabs = ticked ? 1 : 0;
      CScribbleDoc_RebuildPageTabs(Container());
    } else {
      Host_ShowScriptView(ticked ? 1 : 0);
    }
    return true;
  }
  if (id == kList && code == LBN_DBLCLK && m_pages) {
    OnOK();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

void CDocOptionsDialog::OnOK() {
  if (!m_guard) {
    m_guard = true;
    CommitName(Selection());
    m_guard = false;
  }
  CTRVDialog::OnOK();
}

int32_t DocOptionsDialog_Run(void* record, int32_t helpTopic) {
  CDocOptionsDialog dialog(static_cast<int32_t*>(record));
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}
