#include "shell/framework/doc.h"

#include "shell/framework/app.h"
#include "shell/framework/dc.h"
#include "shell/framework/dialog.h"
#include "shell/framework/menu.h"
#include "shell/framework/print.h"
#include "shell/framework/splitter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace fw {

bool AfxComparePath(const QString& a, const QString& b) {
  const QFileInfo fa(a);
  const QFileInfo fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// ---------------------------------------------------------------------------

void CArchive::Write(const void* data, size_t count) {
  if (m_mode != store || m_buffer == nullptr || count == 0) return;
  m_buffer->append(static_cast<const char*>(data), static_cast<qsizetype>(count));
}

size_t CArchive::Read(void* data, size_t count) {
  if (m_mode != load || m_buffer == nullptr) return 0;
  const size_t n = std::min(count, GetRemaining());
  if (n > 0) std::memcpy(data, m_buffer->constData() + m_pos, n);
  m_pos += n;
  return n;
}

void CArchive::ReadExactly(void* data, size_t count) {
  if (Read(data, count) != count) throw CFileException{CFileException::endOfFile, 0, QString()};
}

size_t CArchive::GetRemaining() const {
  if (m_buffer == nullptr) return 0;
  const size_t size = static_cast<size_t>(m_buffer->size());
  return m_pos < size ? size - m_pos : 0;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
  m_viewList.clear();
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const QString& title) {
  m_strTitle = title;
  UpdateFrameCounts();
}

void CDocument::SetPathName(const QString& path, bool addToMRU) {
  m_strPathName = QFileInfo(path).absoluteFilePath();
  SetTitle(QFileInfo(m_strPathName).fileName());
  if (addToMRU) {
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
  }
}

CView* CDocument::GetNextView(POSITION& pos) const {
  if (pos == 0 || pos > m_viewList.size()) {
    pos = 0;
    return nullptr;
  }
  CView* view = m_viewList[pos - 1];
  pos = pos < m_viewList.size() ? pos + 1 : 0;
  return view;
}

void CDocument::AddView(CView* view) {
  if (view == nullptr || std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
    return;
  m_viewList.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  view->m_pDocument = nullptr;
  OnChangedViewList();  // may delete this
}

void CDocument::OnChangedViewList() {
  if (m_bAutoDelete && m_viewList.empty()) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  const std::vector<CView*> views = m_viewList;
  for (CView* view : views) {
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
  }
}

void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> frames;
  for (CView* view : m_viewList) {
    CFrameWnd* frame = view->GetParentFrame();
    if (frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end())
      frames.push_back(frame);
  }
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i]->m_nWindow = frames.size() == 1 ? 0 : int(i) + 1;
  for (CFrameWnd* frame : frames) frame->OnUpdateFrameTitle(true);
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.clear();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    CFileException e{file.exists() ? CFileException::accessDenied : CFileException::fileNotFound, 0,
                     path};
    ReportSaveLoadException(path, &e, false, AFX_IDP_FAILED_TO_OPEN_DOC);
    return false;
  }
  DeleteContents();
  SetModifiedFlag(true);  // dirty while it loads
  QByteArray data = file.readAll();
  file.close();
  CArchive ar(&data, CArchive::load);
  ar.m_pDocument = this;
  try {
    BeginWaitCursor();
    if (!data.isEmpty()) Serialize(ar);
    EndWaitCursor();
  } catch (const CFileException& e) {
    EndWaitCursor();
    DeleteContents();
    ReportSaveLoadException(path, &e, false, AFX_IDP_FAILED_TO_OPEN_DOC);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnSaveDocument(const QString& path) {
  QByteArray data;
  CArchive ar(&data, CArchive::store);
  ar.m_pDocument = this;
  try {
    BeginWaitCursor();
    Serialize(ar);
    EndWaitCursor();
  } catch (const CFileException& e) {
    EndWaitCursor();
    ReportSaveLoadException(path, &e, true, AFX_IDP_FAILED_TO_SAVE_DOC);
    return false;
  }
  // The old file stays as it was until the new one is complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    CFileException e{CFileException::accessDenied, 0, path};
    ReportSaveLoadException(path, &e, true, AFX_IDP_FAILED_TO_SAVE_DOC);
    return false;
  }
  if (file.write(data) != data.size() || !file.commit()) {
    CFileException e{CFileException::diskFull, 0, path};
    ReportSaveLoadException(path, &e, true, AFX_IDP_FAILED_TO_SAVE_DOC);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

void CDocument::OnCloseDocument() {
  const bool autoDelete = m_bAutoDelete;
  m_bAutoDelete = false;  // the views go first; the document must stay till then
  while (!m_viewList.empty()) {
    CView* view = m_viewList.front();
    CFrameWnd* frame = view->GetParentFrame();
    if (frame == nullptr) {
      RemoveView(view);
      continue;
    }
    PreCloseFrame(frame);
    frame->DestroyWindow();  // the view goes with its frame
    if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

bool CDocument::SaveModified() {
  if (!IsModified()) return true;
  QString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
  if (name.isEmpty() && AfxGetApp()) name = AfxGetApp()->LoadFrameworkString(AFX_IDS_UNTITLED);
  const QString prompt = AfxFormatString1(AFX_IDP_ASK_TO_SAVE, name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
      return false;
    case IDYES:
      return DoFileSave();
    default:
      return true;
  }
}

bool CDocument::CanCloseFrame(CFrameWnd*) {
  for (CView* view : m_viewList) {
    if (CFrameWnd* frame = view->GetParentFrame(); frame && frame->m_nWindow > 0)
      return true;  // another frame shows this document
  }
  return SaveModified();
}

bool CDocument::DoFileSave() {
  const QFileInfo info(m_strPathName);
  // A file that is gone, or may not be written, is saved under a new name.
  if (m_strPathName.isEmpty() || !info.exists() || !info.isWritable()) return DoSave(QString());
  return DoSave(m_strPathName);
}

bool CDocument::DoSave(const QString& path, bool replace) {
  QString newName = path;
  if (newName.isEmpty()) {
    CDocTemplate* tmpl = GetDocTemplate();
    newName = m_strPathName;
    if (replace && newName.isEmpty()) {
      newName = m_strTitle;
      const int bad =
          static_cast<int>(newName.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]"))));
      if (bad >= 0) newName.truncate(bad);
      QString ext;
      if (tmpl != nullptr && tmpl->GetDocString(ext, CDocTemplate::filterExt) && !ext.isEmpty())
        newName += ext;
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr ||
        !app->DoPromptFileName(newName, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                               OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false, tmpl))
      return false;
  }
  BeginWaitCursor();
  const bool saved = OnSaveDocument(newName);
  EndWaitCursor();
  // A failed save has left the target as it was; nothing is removed.
  if (!saved) return false;
  if (replace) SetPathName(newName);
  return true;
}

void CDocument::Serialize(CArchive&) {}

void CDocument::ReportSaveLoadException(const QString& path, const CFileException* e, bool,
                                        unsigned defaultPromptId) {
  CWinApp* app = AfxGetApp();
  QString text = app ? app->LoadFrameworkString(defaultPromptId) : QString();
  const QString name = e && !e->m_strFileName.isEmpty() ? e->m_strFileName : path;
  if (!name.isEmpty()) text += QStringLiteral("\n") + name;
  AfxMessageBox(text, MB_ICONEXCLAMATION, defaultPromptId);
}

bool CDocument::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return true;
  return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() {
  DoFileSave();
}
void CDocument::OnFileSaveAs() {
  DoSave(QString());
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COleServerItem, CCmdTarget)

bool COleServerItem::OnGetExtent(unsigned, CSize&) {
  return false;
}
bool COleServerItem::OnDraw(CDC*, CSize&) {
  return false;
}
void COleServerItem::Serialize(CArchive&) {}

IMPLEMENT_DYNAMIC(COleServerDoc, CDocument)

COleServerDoc::~COleServerDoc() {
  if (m_pEmbeddedItem != nullptr && m_pEmbeddedItem->m_bAutoDelete) delete m_pEmbeddedItem;
}

bool COleServerDoc::GetZoomFactor(CSize* numerator, CSize* denominator, const CRect*) const {
  if (numerator != nullptr) *numerator = CSize(1, 1);
  if (denominator != nullptr) *denominator = CSize(1, 1);
  return false;
}

COleServerItem* COleServerDoc::GetEmbeddedItem() {
  if (m_pEmbeddedItem == nullptr) m_pEmbeddedItem = OnGetEmbeddedItem();
  return m_pEmbeddedItem;
}

void COleServerDoc::OnSetItemRects(const CRect*, const CRect*) {}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

CView::~CView() {
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

bool CView::Create(const QString& className, const QString& windowName, uint32_t style,
                   const CRect& rect, CWnd* parent, unsigned id, CCreateContext* context) {
  CREATESTRUCT cs;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = style;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.Width();
  cs.cy = rect.Height();
  cs.pParent = parent;
  cs.id = id;
  cs.lpCreateParams = context;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return false;
  }
  auto* widget = new WndWidget<QWidget>(this, parent ? parent->GetClientWidget() : nullptr);
  widget->setFocusPolicy(Qt::ClickFocus);
  return FinishCreate(widget, cs);
}

int CView::OnCreate(CREATESTRUCT* cs) {
  auto* context = static_cast<CCreateContext*>(cs ? cs->lpCreateParams : nullptr);
  if (context != nullptr && context->m_pCurrentDoc != nullptr)
    context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
    frame->SetActiveView(nullptr);
}

void CView::PostNcDestroy() {
  delete this;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

bool CView::OnWidgetEvent(QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    // A click activates the view in its frame.
    if (CFrameWnd* frame = GetParentFrame()) {
      if (frame->GetActiveView() == this) {
        QWidget* focus = QApplication::focusWidget();
        if (m_hWnd && focus != m_hWnd && !m_hWnd->isAncestorOf(focus))
          OnActivateView(true, this, this);
      } else {
        frame->SetActiveView(this);
      }
    }
  }
  return false;
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // One page unless the view says how many there are.
  if (info != nullptr)
    info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

void CView::OnInitialUpdate() {
  OnUpdate(nullptr, 0, nullptr);
}
void CView::OnUpdate(CView*, LPARAM, CObject*) {
  Invalidate(true);
}

void CView::OnActivateView(bool activate, CView*, CView*) {
  if (activate) SetFocus();
}

void CView::OnActivateFrame(unsigned, CFrameWnd*) {}

bool CView::OnPreparePrinting(CPrintInfo*) {
  return true;
}
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* dc, CPrintInfo*) {
  OnDraw(dc);
}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

CScrollBar* CView::GetScrollBarCtrl(int bar) const {
  CWnd* parent = GetParent();
  const unsigned id = GetDlgCtrlID();
  if (parent == nullptr || id < AFX_IDW_PANE_FIRST || id > AFX_IDW_PANE_LAST) return nullptr;
  // The bars a splitter shares with its panes are its children.
  const unsigned scrollId = bar == SB_HORZ ? AFX_IDW_HSCROLL_FIRST + (id - AFX_IDW_PANE_FIRST) % 16
                                           : AFX_IDW_VSCROLL_FIRST + (id - AFX_IDW_PANE_FIRST) / 16;
  return dynamic_cast<CScrollBar*>(parent->GetDlgItem(scrollId));
}

bool CView::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return true;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(unsigned idResource, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(idResource),
      m_pDocClass(docClass),
      m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.isEmpty()) {
    if (ResourceProvider* res = GetResourceProvider())
      m_strDocStrings = res->DocString(m_nIDResource);
  }
}

bool CDocTemplate::GetDocString(QString& text, DocStringIndex index) const {
  const QStringList fields = m_strDocStrings.split(u'\n');
  if (int(index) >= fields.size()) {
    text.clear();
    return false;
  }
  text = fields[int(index)];
  return true;
}

void CDocTemplate::AddDocument(CDocument* doc) {
  doc->m_pDocTemplate = this;
}
void CDocTemplate::RemoveDocument(CDocument* doc) {
  if (doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const QString& path, CDocument*& match) {
  match = nullptr;
  for (POSITION pos = GetFirstDocPosition(); pos != 0;) {
    CDocument* doc = GetNextDoc(pos);
    if (!doc->GetPathName().isEmpty() && AfxComparePath(doc->GetPathName(), path)) {
      match = doc;
      return yesAlreadyOpen;
    }
  }
  QString ext;
  if (GetDocString(ext, filterExt) && !ext.isEmpty()) {
    const int dot = static_cast<int>(path.lastIndexOf(u'.'));
    if (dot >= 0 && path.mid(dot).compare(ext, Qt::CaseInsensitive) == 0) return yesAttemptNative;
  }
  return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == nullptr) return nullptr;
  CObject* object = m_pDocClass->CreateObject();
  auto* doc = dynamic_cast<CDocument*>(object);
  if (doc == nullptr) {
    delete object;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  if (m_pFrameClass == nullptr) return nullptr;
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (frame == nullptr) {
    delete object;
    return nullptr;
  }
  // A frame that fails to load has deleted itself (PostNcDestroy).
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
    return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible) {
  frame->InitialUpdateFrame(doc, makeVisible);
}

bool CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos != 0;) {
    if (!GetNextDoc(pos)->SaveModified()) return false;
  }
  return true;
}

void CDocTemplate::CloseAllDocuments(bool) {
  std::vector<CDocument*> docs;
  for (POSITION pos = GetFirstDocPosition(); pos != 0;) docs.push_back(GetNextDoc(pos));
  for (CDocument* doc : docs) doc->OnCloseDocument();
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(unsigned idResource, const CRuntimeClass* docClass,
                                     const CRuntimeClass* frameClass,
                                     const CRuntimeClass* viewClass)
    : CDocTemplate(idResource, docClass, frameClass, viewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  for (CDocument* doc : m_docList) doc->m_pDocTemplate = nullptr;
  m_docList.clear();
  delete m_pMenuShared;
  DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  ResourceProvider* res = GetResourceProvider();
  if (res == nullptr) return;
  if (m_pMenuShared == nullptr) {
    auto* menu = new CMenu;
    menu->CreateMenu();
    if (res->LoadMenu(m_nIDResource, *menu)) {
      m_pMenuShared = menu;
    } else {
      delete menu;
    }
  }
  if (m_hAccelTable == nullptr) m_hAccelTable = res->LoadAccelerators(m_nIDResource);
}

void CMultiDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_docList.push_back(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
  std::erase(m_docList, doc);
  CDocTemplate::RemoveDocument(doc);
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& pos) const {
  if (pos == 0 || pos > m_docList.size()) {
    pos = 0;
    return nullptr;
  }
  CDocument* doc = m_docList[pos - 1];
  pos = pos < m_docList.size() ? pos + 1 : 0;
  return doc;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (doc == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
    return nullptr;
  }
  const bool autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = false;  // a failing frame must not take the document with it
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (frame == nullptr) {
    delete doc;
    return nullptr;
  }
  if (path.isEmpty()) {
    SetDefaultTitle(doc);
    if (!makeVisible) doc->m_bEmbedded = true;
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();  // takes the document with its last view
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    if (!doc->OnOpenDocument(path)) {
      frame->DestroyWindow();
      return nullptr;
    }
    doc->SetPathName(path);
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
  QString name;
  if (GetDocString(name, docName) && !name.isEmpty()) {
    name += QString::number(m_nUntitledCount + 1);
  } else if (CWinApp* app = AfxGetApp()) {
    name = app->LoadFrameworkString(AFX_IDS_UNTITLED);
  }
  doc->SetTitle(name);
}

CFrameWnd* CMultiDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  return CDocTemplate::CreateNewFrame(doc, other);
}

// ---------------------------------------------------------------------------

CDocManager::~CDocManager() {
  for (CDocTemplate* tmpl : m_templateList) delete tmpl;
  m_templateList.clear();
}

void CDocManager::AddDocTemplate(CDocTemplate* tmpl) {
  if (tmpl == nullptr) return;
  tmpl->LoadTemplate();
  m_templateList.push_back(tmpl);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
  if (pos == 0 || pos > m_templateList.size()) {
    pos = 0;
    return nullptr;
  }
  CDocTemplate* tmpl = m_templateList[pos - 1];
  pos = pos < m_templateList.size() ? pos + 1 : 0;
  return tmpl;
}

CDocument* CDocManager::OpenDocumentFile(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  CDocTemplate::Confidence best = CDocTemplate::noAttempt;
  CDocTemplate* bestTemplate = nullptr;
  CDocument* openDoc = nullptr;
  for (CDocTemplate* tmpl : m_templateList) {
    CDocument* match = nullptr;
    const CDocTemplate::Confidence confidence = tmpl->MatchDocType(full, match);
    if (confidence > best) {
      best = confidence;
      bestTemplate = tmpl;
    }
    if (confidence == CDocTemplate::yesAlreadyOpen) {
      openDoc = match;
      break;
    }
  }
  if (openDoc != nullptr) {
    // Already open: its window comes to the front instead.
    if (!openDoc->GetViews().empty()) {
      CFrameWnd* frame = openDoc->GetViews().front()->GetParentFrame();
      if (frame != nullptr) frame->ActivateFrame();
      auto* appFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
      if (appFrame != nullptr && frame != appFrame) appFrame->ActivateFrame();
    }
    return openDoc;
  }
  if (bestTemplate == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
    return nullptr;
  }
  return bestTemplate->OpenDocumentFile(full);
}

namespace {

void AppendFilter(CFileDialog& dialog, CDocTemplate* tmpl, bool setDefault) {
  QString name;
  QString ext;
  if (!tmpl->GetDocString(ext, CDocTemplate::filterExt) || ext.isEmpty() ||
      !tmpl->GetDocString(name, CDocTemplate::filterName) || name.isEmpty())
    return;
  if (setDefault) {
    dialog.m_ofn.lpstrDefExt = ext.startsWith(u'.') ? ext.mid(1) : ext;
    dialog.m_ofn.nFilterIndex = static_cast<unsigned>(dialog.m_ofn.filters.size()) + 1;
  }
  dialog.m_ofn.filters.emplace_back(name, u'*' + ext);
}

}  // namespace

bool CDocManager::DoPromptFileName(QString& fileName, unsigned titleId, uint32_t flags,
                                   bool openFileDialog, CDocTemplate* tmpl) {
  CFileDialog dialog(openFileDialog);
  CWinApp* app = AfxGetApp();
  dialog.m_ofn.lpstrTitle = app ? app->LoadFrameworkString(titleId) : QString();
  dialog.m_ofn.Flags |= flags;
  if (tmpl != nullptr) {
    AppendFilter(dialog, tmpl, true);
  } else {
    bool first = true;
    for (CDocTemplate* t : m_templateList) {
      AppendFilter(dialog, t, first);
      first = false;
    }
  }
  dialog.m_ofn.filters.emplace_back(app ? app->LoadFrameworkString(AFX_IDS_ALLFILTER) : QString(),
                                    QStringLiteral("*"));
  dialog.m_ofn.lpstrFile = fileName;
  const int result = dialog.DoModal();
  if (result == IDOK) fileName = dialog.GetPathName();
  return result == IDOK;
}

void CDocManager::OnFileNew() {
  if (m_templateList.empty()) return;
  m_templateList.front()->OpenDocumentFile(QString());
}

void CDocManager::OnFileOpen() {
  QString name;
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true,
                        nullptr))
    return;
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(name);
}

bool CDocManager::SaveAllModified() {
  for (CDocTemplate* tmpl : m_templateList) {
    if (!tmpl->SaveAllModified()) return false;
  }
  return true;
}

void CDocManager::CloseAllDocuments(bool endSession) {
  for (CDocTemplate* tmpl : m_templateList) tmpl->CloseAllDocuments(endSession);
}

int CDocManager::GetOpenDocumentCount() const {
  int count = 0;
  for (CDocTemplate* tmpl : m_templateList) {
    for (POSITION pos = tmpl->GetFirstDocPosition(); pos != 0;) {
      tmpl->GetNextDoc(pos);
      ++count;
    }
  }
  return count;
}

}  // namespace fw
