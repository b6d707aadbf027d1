/*
 * Runs the document options window, one list that shows either the pages of the active document or
 * the tools, with a name field and buttons that serve both. Edits go to the engine as they are
 * made, and the list is then refilled from the engine, so what it shows is the stored state.
 * FillList is the common path after a change of entries or mode and ends in RefreshControls. Two
 * flags break feedback loops: m_filling mutes the list and name signals raised by the code's own
 * updates, m_guard keeps a name commit from starting inside another.
 */
#include "dialogs/doc_options_dialog_qt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <vector>

#include "engine/doc/doc.h"
#include "engine/doc/tool_list.h"
#include "engine/model/current_sketch.h"
#include "interact/doc_options.h"
#include "interact/tool_menu.h"
#include "platform/host.h"
#include "platform/progress.h"
#include "platform/qt_text_qt.h"
#include "platform/strings.h"
#include "resources/dialog_templates.h"

using namespace fw;

namespace {

struct Captions {
  const char* pages;
  const char* tools;
};
// The controls whose wording depends on the mode. SetModeCaptions walks this table, so another
// control that changes with the mode needs only a row here, provided it is a button or a label.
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

QString GroupText(int32_t group, int32_t item) {
  char text[kGroupStringSize];
  Win_LoadGroupStringN(group, item, text, sizeof text);
  return Cp1253_ToQString(text);
}

// A name in a menu: its ampersands doubled, so that they show.
QString Escaped(const char* cp1253) {
  return Cp1253_ToQString(cp1253).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// One command of the Add menu: a page to copy, or every page of a document.
struct CopyEntry {
  Sketch* page;  // null: the whole document
  DocContainer* container;
  // The page's place in its container, from which the copy's name is derived; -1 in a
  // whole-document entry, where the copying loop supplies each index itself.
  int32_t index;
};

// Carries state through the void pointer of Host_ForEachOpenDocument, whose callback is a plain
// function and can capture nothing. self is left out of the collected containers.
struct OtherDocuments {
  DocContainer* self;
  std::vector<DocContainer*> containers;
};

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
  // The third entry of the caller's record picks the starting mode; any value other than
  // kDocOptsViewPages opens the tools.
  m_pages = m_record[2] == kDocOptsViewPages;
  if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(m_pages ? kPages : kTools))) {
    b->setChecked(true);
  }
  if (QListWidget* list = ListOf(this)) {
    // A drop moves the entry; the list shows the result as the engine has it.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    // Qt reports the destination as the row before which the entry lands, counted before the move.
    // Dragging row 1 below row 2 gives start 1 and row 3, hence to = 2; dragging row 2 to the top
    // gives row 0, which needs no correction. The move is queued because MoveEntry clears and
    // refills the list, which must not happen while the model is still reporting its own change.
    QObject::connect(list->model(), &QAbstractItemModel::rowsMoved,
                     [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                       if (m_filling) return;
                       const int to = row > start ? row - 1 : row;
                       if (to != start)
                         QMetaObject::invokeMethod(
                             ListOf(this), [this, start, to]() { MoveEntry(start, to); },
                             Qt::QueuedConnection);
                     });
    // Row -1 means that the list has no current entry, so there is no page to go to. During a
    // refill the signal is ignored, and FillList goes to the final page itself.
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

// Refills the list and selects index. A negative index keeps the current row, and one past the end
// selects the last entry: after removing the last of three pages, row 2 is clamped to 1. With no
// entries the index ends at -1 and nothing is selected.
void CDocOptionsDialog::FillList(int index) {
  QListWidget* list = ListOf(this);
  if (!list) return;
  DocContainer* c = Container();
  const int n = m_pages ? Doc_PageCount(c) : DocOpts_ToolEntryCount();
  // The current row has to be read before clear() discards it.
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
  // The row was set with the signals muted, so the document is brought to the selected page here.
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
  EnableControl(kAdd, m_pages || ToolMenu_AnyToolsAvailable(1));
  const bool showList = m_pages || count > 0;
  ShowControl(kNoTools, !showList);
  ShowControl(kList, showList);
  ShowControl(kName, showList);
  ShowControl(kNameLabel, showList);
  // A document keeps at least one page, so Remove needs two of them; the tools may be removed down
  // to none, after which the kNoTools control replaces the list.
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
  const bool broken = m_pages && c && DocOpts_CountBrokenLinks(c, c->currentPage, 0) > 0;
  EnableControl(kSelectBrokenLinks, broken);
  for (unsigned id : {kSelectBrokenLinks, kBrokenLinksText, kBrokenLinksGroup}) {
    ShowControl(id, broken);
  }
  // The group's area goes with the group.
  if (QWidget* group = GetDlgItemWidget(kBrokenLinksGroup); group && m_hWnd) {
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the height above
    // it, then a margin of 12. A group at y 200 with height 50 has bottom() 249 and gives a window
    // 262 high; without broken links the window ends at 200, where the group would begin.
    const int bottom = broken ? group->geometry().bottom() + 1 + 12 : group->y();
    m_hWnd->setFixedSize(m_hWnd->width(), bottom);
  }
  if (QLineEdit* edit = EditOf(this)) {
    // Setting the text raises EN_CHANGE, which in tool mode would otherwise rename the selected
    // tool.
    m_filling = true;
    edit->setText(valid ? list->item(sel)->text() : QString());
    m_filling = false;
  }
}

void CDocOptionsDialog::SetMode(bool pages) {
  // Must run before m_pages changes and the list is refilled, while the current row still belongs
  // to the tools. The page mode needs no such memory, since the document knows its current page.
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

// Stores the name field's text as the name of entry index, then shows the name the engine answers,
// which may differ from the typed one. An index outside the list, such as -1 for no selection,
// does nothing.
void CDocOptionsDialog::CommitName(int index) {
  QListWidget* list = ListOf(this);
  QLineEdit* edit = EditOf(this);
  if (!list || !edit || index < 0 || index >= list->count()) return;
  // Leaves room for the terminating zero. Code page 1253 has one byte per character, so the cut
  // can't split one.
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

// The engine's order is the one that counts: the move is made there, then the list is rebuilt from
// it with the moved entry selected at its new row.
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
    // Tools are renamed with every keystroke, while a page name waits for the field to lose focus,
    // for the Add menu or for OK.
    if (!m_filling && !m_pages && Selection() >= 0) {
      DocOpts_RenameTool(Selection(), Cp1253_FromQString(EditOf(this)->text()).c_str());
    }
    return true;
  }
  if (id == kName && code == EN_KILLFOCUS) {
    // Losing focus may be a side effect of a commit or refill already under way; the guard stops a
    // second commit from starting then.
    if (!m_guard) {
      m_guard = true;
      CommitName(Selection());
      m_guard = false;
    }
    return true;
  }
  if (id == kAdd && code == BN_CLICKED) {
    if (m_pages) {
      OnAddMenu();
    } else {
      QWidget* button = GetDlgItemWidget(kAdd);
      const QPoint at = button->mapToGlobal(QPoint(0, 0));
      const std::string caption = Cp1253_FromQString(
          qobject_cast<QAbstractButton*>(button)->text().remove(QLatin1Char('&')));
      DocOpts_CopyToolMenu(at.x(), at.y(), caption.c_str());
      m_guard = true;
      // 9999 stands for the last entry, as FillList clamps it to the count.
      FillList(9999);
      m_guard = false;
    }
    return true;
  }
  if (id == kRemove && code == BN_CLICKED) {
    if (m_pages) {
      DocOpts_RemovePage(Container(), Selection());
    } else {
      DocOpts_RemoveTool(Selection());
    }
    // -1 keeps the selection on the same row, or on the new last entry when the last one went.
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
  if (id == kSelectBrokenLinks && code == BN_CLICKED) {
    if (DocContainer* c = Container()) DocOpts_CountBrokenLinks(c, c->currentPage, 1);
    FillList(-1);
    return true;
  }
  if (id == kList && code == LBN_DBLCLK && m_pages) {
    OnOK();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

// Builds and runs the Add menu of the page mode: a blank page, a copy of one of this document's
// pages, or pages from the other open documents. Answers the chosen command, 0 when the menu was
// dismissed.
unsigned CDocOptionsDialog::OnAddMenu() {
  m_guard = true;
  // The pending name is stored first, so that the menu built below lists the page under its new
  // name.
  CommitName(Selection());
  m_guard = false;
  DocContainer* c = Container();
  if (!c) return 0;
  // A menu command is an index into this table. The two empty entries reserve 0 for no choice and
  // 1 for the blank page, so a document of three pages gets commands 2, 3 and 4.
  std::vector<CopyEntry> table = {{nullptr, nullptr, 0}, {nullptr, nullptr, 0}};
  auto appendPages = [&](CMenu& menu, DocContainer* from) {
    for (int32_t i = 0; i < Doc_PageCount(from); ++i) {
      char name[kDocOptsNameSize];
      DocOpts_PageName(from, i, name);
      // The id is the table's size before the push, so each item must be appended just before its
      // entry is pushed.
      menu.AppendMenu(MF_STRING, table.size(), Escaped(name));
      table.push_back({Doc_GetPage(from, i), from, i});
    }
  };
  CMenu menu;
  menu.CreatePopupMenu();
  QWidget* button = GetDlgItemWidget(kAdd);
  menu.AppendMenu(MF_STRING | MF_GRAYED, 0,
                  qobject_cast<QAbstractButton*>(button)->text().remove(QLatin1Char('&')));
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 1, GroupText(3, 24));
  CMenu copies;
  copies.CreatePopupMenu();
  copies.AppendMenu(MF_STRING | MF_GRAYED, 0, GroupText(3, 26));
  appendPages(copies, c);
  OtherDocuments others{c, {}};
  Host_ForEachOpenDocument(
      [](DocContainer* container, Sketch*, void* data) {
        auto* o = static_cast<OtherDocuments*>(data);
        if (container && container != o->self) o->containers.push_back(container);
      },
      &others);
  for (size_t k = 0; k < others.containers.size(); ++k) {
    DocContainer* other = others.containers[k];
    if (k == 0) {
      copies.AppendMenu(MF_SEPARATOR);
      copies.AppendMenu(MF_STRING | MF_GRAYED, 0, GroupText(3, 22));
    }
    char title[kDocOptsNameSize];
    Host_GetDocumentTitle(other, title, sizeof title);
    // A document with a single page becomes a direct command under its title, without a submenu.
    if (Doc_PageCount(other) == 1) {
      copies.AppendMenu(MF_STRING, table.size(), Escaped(title));
      table.push_back({Doc_GetPage(other, 0), other, 0});
      continue;
    }
    CMenu pages;
    pages.CreatePopupMenu();
    appendPages(pages, other);
    pages.AppendMenu(MF_SEPARATOR);
    pages.AppendMenu(MF_STRING, table.size(), GroupText(3, 23));
    table.push_back({nullptr, other, -1});
    // The local CMenu ends with this pass of the loop, so its menu is detached to live on inside
    // the parent.
    copies.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(pages.Detach()), Escaped(title));
  }
  menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(copies.Detach()), GroupText(3, 25));
  const QPoint at = button->mapToGlobal(QPoint(0, 0));
  // With TPM_RETURNCMD the choice comes back as the result instead of as a command message, so
  // these ids never meet the control ids in OnCommand.
  const unsigned command = menu.TrackPopupMenu(TPM_RETURNCMD, at.x(), at.y(), this);
  menu.DestroyMenu();
  if (command == 1) {
    DocOpts_AddBlankPage(c);
  } else if (command >= 2 && command < table.size()) {
    const CopyEntry& e = table[command];
    ProgressState* progress = nullptr;
    Win_BeginProgress(kProgressCopyingPage, 0, 0, &progress);
    auto copy = [&](Sketch* page, int32_t index) {
      // Only a result of 0 is followed by the naming; after any other the copy is not named.
      if (DocOpts_DuplicatePage(c, page, progress) == 0) {
        DocOpts_NameCopiedPage(c, e.container, index);
      }
    };
    if (e.page) {
      copy(e.page, e.index);
    } else {
      const int32_t n = Doc_PageCount(e.container);
      // Pages are copied in their document order. The source is another container than c, so the
      // copies added to c leave n valid.
      for (int32_t i = 0; i < n; ++i) copy(Doc_GetPage(e.container, i), i);
    }
    Win_EndProgress(progress);
  }
  CScribbleDoc_RebuildPageTabs(c);
  FillList(Doc_PageCount(c) - 1);
  return command;
}

void CDocOptionsDialog::OnOK() {
  // Enter can press OK while the name field still has the focus, so the name is committed here too
  // before the dialog closes.
  if (!m_guard) {
    m_guard = true;
    CommitName(Selection());
    m_guard = false;
  }
  CTRVDialog::OnOK();
}

// The record must hold at least three int32_t values and outlive the call, since the dialog keeps
// only the pointer. Answers 1 for OK and 0 otherwise; edits already passed to the engine are not
// rolled back here on 0.
int32_t DocOptionsDialog_Run(void* record, int32_t helpTopic) {
  CDocOptionsDialog dialog(static_cast<int32_t*>(record));
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}
