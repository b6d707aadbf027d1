// The document: its engine container, load and save through the document
// file with a safe save, and the services that fan the engine's requests out
// to the document's views.
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cstring>

#include "docio/files/doc_file.h"
#include "docio/files/html_export.h"
#include "docio/safe_save.h"
#include "docio/status.h"
#include "docio/stream.h"
#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "interact/buttons.h"
#include "interact/cmd_exec.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/print/metafile_export.h"
#include "platform/qt_text_qt.h"
#include "platform/render/view_buffers.h"
#include "platform/status_hint.h"
#include "shell/app/app_classes.h"
#include "shell/app/main_frame_clipboard.h"
#include "shell/host/desktop_host.h"
#include "shell/toolbox/toolbox_commands.h"

namespace trv {

using namespace fw;

namespace {

constexpr int kViewExtentDelayMs = 500;
// The web page was saved without the applet's archive beside it (the user
// is asked to move it beside a folder "jtr" that holds the applet).
constexpr ErrorCode kErrHtmlNoApplet = 15;
// The counterpart for an export that was itself only partial: OnSaveDocument puts it in place of
// kErrHtmlPartial, as it puts 15 in place of kErrHtmlExported.
constexpr ErrorCode kErrHtmlPartialNoApplet = 16;

// The result owns the encoded bytes, so a caller that needs constData() beyond one call has to
// hold the array, as OnSaveDocument does with its target.
QByteArray NativePath(const QString& path) {
  return QFile::encodeName(path);
}

// The extension after the last ".", or empty.
QString Extension(const QString& path) {
  // The folder part is dropped first, so a dot in a folder name does not count: "a.b/c" has no
  // extension, and "x.old.tr4" gives "tr4".
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

// A document that could not be read is reported by its extension: an older
// script file (38), one of the program's own kinds (the reader's status), or
// a file of another program (33).
ErrorCode StatusForName(ErrorCode status, const QString& path) {
  const QString ext = Extension(path).toLower();
  if (ext == QStringLiteral("trs")) return kErrOldScript;
  // A name without an extension falls through as well and keeps the reader's own status.
  if (!ext.isEmpty() && ext != QStringLiteral("tr4") && ext != QStringLiteral("trv") &&
      ext != QStringLiteral("trx") && ext != QStringLiteral("trt")) {
    return kErrNotDocument;
  }
  return status;
}

}  // namespace

IMPLEMENT_DYNCREATE(CScribbleDoc, COleServerDoc)

BEGIN_MESSAGE_MAP(CScribbleDoc, COleServerDoc)
ON_COMMAND(ID_EXPORT_HTML, OnExportHtml)
ON_COMMAND(kMenuArcSectorId, OnArcSector)
ON_COMMAND(kMenuArcSegmentId, OnArcSegment)
ON_UPDATE_COMMAND_UI(kMenuArcSectorId, OnUpdateArcSector)
ON_COMMAND_EX_RANGE(kCmdArrowVariant0, kCmdStraightedgeTool, OnToolboxCommand)
ON_COMMAND_EX_RANGE(kCmdTextStylePlain, kCmdTextSmaller, OnToolboxCommand)
ON_COMMAND_EX_RANGE(kCmdFontFirst, kCmdFontLast, OnToolboxCommand)
ON_UPDATE_COMMAND_UI_RANGE(kCmdArrowVariant0, kCmdStraightedgeTool, OnUpdateToolboxCommand)
ON_UPDATE_COMMAND_UI_RANGE(kCmdTextStylePlain, kCmdTextSmaller, OnUpdateToolboxCommand)
ON_UPDATE_COMMAND_UI_RANGE(kCmdFontFirst, kCmdFontLast, OnUpdateToolboxCommand)
END_MESSAGE_MAP()

void CScribbleDoc::OnArcSector() {
  RunArcInterior(1);
}

void CScribbleDoc::OnArcSegment() {
  RunArcInterior(0);
}

// Shared by both arc commands: 1 stands for the sector, 0 for the segment. The choice is stored
// before the menu item is looked up and run, and it stays stored when there is no such item (a
// negative index).
void CScribbleDoc::RunArcInterior(int32_t sector) {
  Host_SetArcInteriorChoice(sector);
  const int32_t item = Menu_ArcInteriorItem();
  if (item >= 0) Host_RunUiItemCommand(item);
}

void CScribbleDoc::OnUpdateArcSector(CCmdUI* cmdUI) {
  // The scope makes this document's page the current sketch, so that g_CurrentSketch and the
  // selection count below both speak of it. Without a sketch the command is disabled.
  DocSketchScope scope(GetCurrentPage());
  const SketchObject* only = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  // The head of the selection list alone would not tell a single arc from an arc selected together
  // with other objects, hence the count.
  cmdUI->Enable(only && Sel_Count() == 1 && only->objClass == kClassArc);
}

bool CScribbleDoc::OnToolboxCommand(unsigned id) {
  return ShellDoc_ToolboxCommand(id);
}

void CScribbleDoc::OnUpdateToolboxCommand(CCmdUI* cmdUI) {
  bool enabled = false;
  bool checked = false;
  // For an id the toolbox does not answer for, the item is left exactly as it was.
  if (!ShellDoc_UpdateToolboxCommand(cmdUI->m_nID, &enabled, &checked)) return;
  cmdUI->Enable(enabled);
  cmdUI->SetCheck(checked ? 1 : 0);
}

CScribbleDoc::CScribbleDoc() {
  // The timer has no parent and its handler captures this, so the document has to delete it
  // itself; the connection ends with the timer.
  m_extentTimer = new QTimer;
  m_extentTimer->setSingleShot(true);
  m_extentTimer->setInterval(kViewExtentDelayMs);
  QObject::connect(m_extentTimer, &QTimer::timeout, [this] { UpdateViewExtents(); });
}

CScribbleDoc::~CScribbleDoc() {
  // This has to come before the container is freed: stepping back from the front compares
  // m_container with the engine's active container and redraws the views from its page.
  SetFrontDocument(false);
  delete m_extentTimer;
  if (m_container) Doc_FreeContainer(m_container);
}

// ------------------------------------------------------------ load and save

void CScribbleDoc::SetCurrentPageAfterLoad(Sketch* page) {
  if (m_container) m_container->currentPage = page;
  // A placeholder extent that stands until UpdateViewExtents works out the real one from the page
  // and the first view.
  m_drawingExtent = CRect(0, 0, 100, 100);
}

bool CScribbleDoc::IsModified() {
  // The engine's container holds the answer. A document without a container counts as unmodified,
  // so closing it asks nothing.
  return m_container != nullptr && DocFile_IsModified(m_container) != 0;
}

bool CScribbleDoc::OnNewDocument() {
  if (!COleServerDoc::OnNewDocument()) return false;
  DocContainer* container = nullptr;
  if (Doc_CreateContainer(&container, Host()) != 0) return false;
  // The document takes the container over before the page is added, so if that fails the
  // destructor still frees it.
  m_container = container;
  void* page = nullptr;
  if (Doc_AddNewPage(container, &page, 1, Host()) != 0) return false;
  SetCurrentPageAfterLoad(static_cast<Sketch*>(page));
  return true;
}

bool CScribbleDoc::OnOpenDocument(const QString& path) {
  DeleteContents();
  // Of the ways through this function, only a successful load clears the mark again.
  SetModifiedFlag(true);
  StreamHandle stream = 0;
  ErrorCode status = DocFile_OpenReadStream(NativePath(path).constData(), &stream);
  // Refused from its first bytes: judged as a file that was read.
  if (status == kErrNotDocument) status = StatusForName(status, path);
  DocContainer* container = nullptr;
  char* message = nullptr;
  if (status == kErrNone) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int32_t copy = 0;
    status = DocFile_Read(stream, &container, &copy, Host(), &message, 0);
    m_openedAsCopy = copy;
    m_handheld = path.contains(QStringLiteral(".tr4")) ? 1 : 0;
    const std::string name = Cp1253_FromQString(path);
    // A name that is already in use turns the document into a copy. It then never becomes writable
    // below, and the user is told through the status, unless a worse one is already there.
    if (!m_openedAsCopy && !Host_IsDocNameFree(name.c_str())) {
      m_openedAsCopy = 1;
      Rec_KeepWorstStatus(&status, kErrSameTitleOpen);
    }
    // The order of these cases matters: a fatal status is reported by the file's extension, then a
    // container without a current page is refused, and only a usable document is looked at for
    // write access.
    if (Rec_IsFatalStatus(status)) {
      status = StatusForName(status, path);
    } else if (!container || !container->currentPage) {
      status = kErrNoPages;
      // The container has not been handed to m_container yet, so it must be freed here. The null
      // pointer then makes the load count as failed further down, whatever the status.
      if (container) Doc_FreeContainer(container);
      container = nullptr;
    } else if (!m_openedAsCopy && QFileInfo(path).isWritable()) {
      m_writable = true;
    }
    DocFile_CloseReadStream(stream);
    QApplication::restoreOverrideCursor();
  }
  // When the reader supplied a message of its own, that text is shown at the end in place of the
  // standard alert.
  if (status != kErrNone && !message) {
    if (status == kErrNoSuchFile) {
      // A missing file goes through the framework's file exception so that the report can name the
      // path; other statuses have an alert of their own.
      CFileException e{CFileException::fileNotFound, 0, path};
      ReportSaveLoadException(path, &e, false, AFX_IDP_FAILED_TO_OPEN_DOC);
    } else {
      Alert_Show(status, 0);
    }
  }
  // A status that is not fatal has been shown by now, but the document still opens.
  const bool ok = !Rec_IsFatalStatus(status) && status != kErrNoSuchFile && container;
  if (ok) {
    // The old container is released here only once the new one has been read and accepted.
    if (m_container) Doc_FreeContainer(m_container);
    m_container = container;
    // The mark is cleared after the new container is in place, since the modified state is read
    // from m_container.
    SetModifiedFlag(false);
    SetCurrentPageAfterLoad(container->currentPage);
    for (CTRVView* view : Views()) view->UpdateWindow();
    // The page tabs, the highlight colours and above all the buttons run below need this page to
    // be the current sketch; the scope holds it so until the block ends.
    DocSketchScope scope(container->currentPage);
    RebuildPageTabs();
    if (g_CurrentSketch) {
      CTRVView* view = GetActiveView();
      Win_ChooseHighlightColors(g_CurrentSketch, view ? view->Context() : nullptr);
      // A document saved with buttons selected runs them as it opens (its
      // link buttons excepted).
      Button_PerformSelected();
    }
  }
  if (message) {
    // The text is copied into the document first, because the reader's block is freed here.
    m_lastMessage = Text(message);
    AfxMessageBox(m_lastMessage, MB_OK);
    Mem_Free(message);
  }
  return ok;
}

// True lets the caller go on and discard the document, false stops it. "Yes" passes on the result
// of the save, so a save that fails or is cancelled keeps the document open.
bool CScribbleDoc::SaveModified() {
  if (!IsModified()) return true;
  // The path is shown only for a document that may be written back to its file. A copy or a
  // read-only file is named by its title, and one without a title by the framework's "untitled"
  // string.
  QString name = m_writable && !m_strPathName.isEmpty() ? m_strPathName : m_strTitle;
  if (name.isEmpty()) name = AfxGetApp()->LoadFrameworkString(AFX_IDS_UNTITLED);
  const QString prompt = AfxFormatString1(AFX_IDP_ASK_TO_SAVE, name);
  if (CTRVView* view = GetActiveView()) {
    if (CFrameWnd* frame = view->GetParentFrame()) {
      // The document's window comes forward before the question, so the user sees which drawing is
      // meant when several are open.
      if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) child->MDIActivate();
    }
  }
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
      return false;
    case IDNO:
      return true;
    default:
      return DoFileSave();
  }
}

// An empty path means that the user is asked for one. With replace set, a native save also makes
// the new file the document's own; without it, the document keeps its name and merely writes a
// copy.
bool CScribbleDoc::DoSave(const QString& path, bool replace) {
  QString newName = path;
  if (newName.isEmpty()) {
    newName = m_strPathName;
    if (replace && newName.isEmpty()) {
      newName = m_strTitle;
      // The suggested name ends before the first blank or character that is awkward in a file
      // name, then gets the template's extension: "Sketch 1" becomes "Sketch" plus the extension.
      const qsizetype bad = newName.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
      if (bad >= 0) newName.truncate(bad);
      QString ext;
      if (GetDocTemplate() && GetDocTemplate()->GetDocString(ext, CDocTemplate::filterExt))
        newName += ext;
    }
    if (!AfxGetApp()->DoPromptFileName(newName, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN,
                                       false, GetDocTemplate())) {
      // m_saveKind holds for one save only. Each way out of this function sets it back to native,
      // so that a cancelled or failed export does not decide the format of the next plain save.
      m_saveKind = kSaveNative;
      return false;
    }
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool saved = OnSaveDocument(newName);
  QApplication::restoreOverrideCursor();
  if (!saved) {
    m_saveKind = kSaveNative;
    return false;
  }
  // Exports and handheld files do not become the document's file: path, title and write access
  // change for a native save alone. The test must come before the kind is reset below.
  if (replace && m_saveKind == kSaveNative) {
    SetPathName(newName, true);
    m_writable = true;
    m_openedAsCopy = 0;
  }
  m_saveKind = kSaveNative;
  return true;
}

namespace {

// The picture exports: the current page's visible objects within their
// bounds (and 10 units more), the selection kept as it was. The metafiles
// make their own file at the temporary path; the PNG image goes into the
// temporary stream, which the safe save then puts in the target's place.
ErrorCode ExportPicture(int32_t kind, const QByteArray& temp, StreamHandle stream) {
  ErrorCode status = kErrNone;
  uint16_t count = 0;
  ObjList saved = 0;
  // The selection is copied before anything touches it, so running out of memory here leaves it
  // unchanged. g_CurrentSketch must be set; the caller checks that.
  if (!Sel_GetArray(&count, &saved, 0)) return kErrOutOfMemory;
  Cmd_SelectAllOfClass(kClassAny);
  ShortRect rect;
  Sketch_GetSelectionBounds(&rect, 1, 0);
  // A negative inset enlarges the rectangle: a left edge at 40 moves to 30, a right edge at 200 to
  // 210.
  Geom_RectInset(&rect, -10, -10);
  // The visible rectangle is brought up to date first, because the next step cuts the picture to
  // it.
  ViewBuf_SyncVisibleRect(g_CurrentSketch);
  Geom_RectIntersect(&g_CurrentSketch->visibleRect, &rect);
  if (kind == kSavePng) {
    // Drawn as the view shows it, without the selected look.
    const QImage image = Geom_RectIsEmpty(&rect) ? QImage() : trv::Clip_PagePicture(rect);
    QByteArray png;
    QBuffer buffer(&png);
    // An empty area gives a null image and ends here, together with a failed PNG encoding. The
    // size limit keeps the cast to 32 bits below from losing bytes.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") ||
        png.size() > INT32_MAX) {
      status = kErrNotPossible;
    } else {
      status = Stream_Write(stream, png.constData(), static_cast<uint32_t>(png.size()));
    }
  } else if (kind == kSaveWindowsMetafile) {
    Rec_KeepWorstStatus(&status, Win_WritePlaceableWmf(&rect, temp.constData()));
  } else {
    Rec_KeepWorstStatus(&status, Win_MakeEnhMetafile(&rect, temp.constData(), nullptr, nullptr));
  }
  // Failures above only set the status and do not return, so the saved selection is put back and
  // its list freed on those paths too.
  Sel_Clear();
  for (uint16_t i = 0; i < count; ++i) Sel_Add(static_cast<SketchObject*>(ObjList_At(saved, i)));
  ObjList_Free(&saved);
  return status;
}

}  // namespace

// The data goes to a temporary file first and replaces the target only at the end, so a failed
// write does not leave a half-written document. m_saveKind picks the writer.
bool CScribbleDoc::OnSaveDocument(const QString& path) {
  if (!m_container) return false;
  char temp[kStreamPathSize];
  StreamHandle stream = 0;
  const QByteArray target = NativePath(path);
  ErrorCode status = Stream_OpenTempForWrite(target.constData(), temp, &stream);
  QString pageLink;  // the saved web page, offered to be viewed
  if (status == kErrNone) {
    // The writers work on the current sketch, so the document's page is made current for the whole
    // of the writing and the commit.
    DocSketchScope scope(m_container->currentPage);
    switch (m_saveKind) {
      case kSaveHtml: {
        const QByteArray name = NativePath(QFileInfo(path).fileName());
        Rec_KeepWorstStatus(&status, Html_ExportSketch(stream, m_container, name.constData()));
        // The applet's archive is looked for relative to the page: for "/home/u/a.htm" it is
        // "/home/u/jtr/jtr4.jar". Only when it is there is the page offered for viewing.
        const bool archive =
            QFileInfo::exists(QFileInfo(path).path() + QStringLiteral("/jtr/jtr4.jar"));
        if (!archive && status == kErrHtmlExported) status = kErrHtmlNoApplet;
        if (!archive && status == kErrHtmlPartial) status = kErrHtmlPartialNoApplet;
        if (archive && (status == kErrHtmlExported || status == kErrHtmlPartial))
          pageLink = QUrl::fromLocalFile(path).toString();
        break;
      }
      case kSaveEnhancedMetafile:
      case kSaveWindowsMetafile:
        // The picture writers make their own file in the temporary one's
        // place.
        Stream_Close(stream, nullptr);
        // Zero marks that no stream is left to finish, which leads to the commit by file name
        // below.
        stream = 0;
        Stream_DeleteFile(temp);
        if (g_CurrentSketch) Rec_KeepWorstStatus(&status, ExportPicture(m_saveKind, temp, 0));
        break;
      case kSavePng:
        Rec_KeepWorstStatus(
            &status, g_CurrentSketch ? ExportPicture(m_saveKind, temp, stream) : kErrNotPossible);
        break;
      default:
        Rec_KeepWorstStatus(&status,
                            DocFile_Write(stream, m_container, m_saveKind == kSaveHandheld));
        break;
    }
    if (stream) {
      // There are three endings: an open stream is finished with its status, a file made by a
      // picture writer is moved into the target's place, and after a fatal error such a file is
      // deleted.
      status = Stream_FinishSafeSave(stream, target.constData(), temp, status);
    } else if (!Rec_IsFatalStatus(status)) {
      Rec_KeepWorstStatus(&status, Win_CommitTempFile(target.constData(), temp));
    } else {
      Stream_DeleteFile(temp);
    }
  }
  // This status ends the save as failed without a further alert.
  if (status == kErrReported) return false;
  if (!pageLink.isEmpty()) {
    // The status text serves as the question here: the user is told how the export went and asked
    // whether to view the page. If opening it fails, that error is shown in turn.
    if (Alert_Ask(status, 0, 1)) {
      const std::string link = Cp1253_FromQString(pageLink);
      if (const int32_t opened = Host_OpenLink(link.c_str())) Alert_Show(opened, 1);
    }
  } else if (status != kErrNone) {
    Alert_Show(status, 1);
  }
  // A save that ended with a mere warning returns true but leaves the modified mark on. A web page
  // does not clear it either, since it does not replace the document.
  if (status == kErrNone && m_saveKind != kSaveHtml) SetModifiedFlag(false);
  return !Rec_IsFatalStatus(status);
}

// DoSave resets the save kind to native on its way out, so the earlier kind is restored
// afterwards. The empty path makes it ask for a file name.
void CScribbleDoc::OnExportHtml() {
  const int32_t kept = m_saveKind;
  m_saveKind = kSaveHtml;
  DoSave(QString(), true);
  m_saveKind = kept;
}

CMenu* CScribbleDoc::GetDefaultMenu() {
  CTrvApp* app = App();
  CMainFrame* main = app ? app->MainFrame() : nullptr;
  if (!main) return nullptr;
  CMenu* menu = main->ProgramMenu();
  // The first document builds the program's menus; later ones only when
  // they bring a description of their own (or leave one).
  DocSketchScope scope(m_container ? m_container->currentPage : nullptr);
  // The second argument is 1 for the first call only, as m_menuBuilt lives in the application and
  // not in the document.
  Doc_SelectMenuBar(m_container, app->m_menuBuilt ? 0 : 1);
  app->m_menuBuilt = true;
  return menu;
}

// -------------------------------------------------------------------- views

Sketch* CScribbleDoc::GetCurrentPage() const {
  return m_container ? m_container->currentPage : nullptr;
}

// Builds a fresh list on each call, leaving out views of other classes, so callers can use the
// result without a cast of their own.
std::vector<CTRVView*> CScribbleDoc::Views() const {
  std::vector<CTRVView*> out;
  for (CView* v : GetViews()) {
    if (auto* view = dynamic_cast<CTRVView*>(v)) out.push_back(view);
  }
  return out;
}

void CScribbleDoc::SetActiveView(CTRVView* view) {
  // A null view does not clear the last active one. The pointer may outlive its view, which is why
  // GetActiveView only compares it.
  if (view && view != m_activeView) m_activeView = view;
}

// The remembered pointer is returned only when it matches a view that is still attached; otherwise
// the first view stands in, or null when there is none.
CTRVView* CScribbleDoc::GetActiveView() const {
  const std::vector<CTRVView*> views = Views();
  for (CTRVView* v : views) {
    if (v == m_activeView) return v;
  }
  return views.empty() ? nullptr : views.front();
}

int CScribbleDoc::GetViewContext(ViewContext** out) {
  CTRVView* view = GetActiveView();
  if (!view) {
    *out = nullptr;
    return 0;
  }
  return view->GetViewContext(out);
}

void CScribbleDoc::ClearTraceLayers() {
  for (CTRVView* view : Views()) ViewBuf_ClearTraceLayer(view->Context());
}

void CScribbleDoc::InvalidateViews(bool dirtyAreaOnly, bool flush, bool eraseTraces) {
  Sketch* page = GetCurrentPage();
  for (CTRVView* view : Views()) {
    // A null rectangle asks for the whole view. That is the case for a full repaint, and also when
    // there is no page to take a dirty area from.
    const bool done = view->InvalidateSketchRect(dirtyAreaOnly && page ? &page->dirtyRect : nullptr,
                                                 flush, eraseTraces);
    // A full repaint always counts as requested; one of the dirty area counts only if a view
    // reports that it did something.
    if (!dirtyAreaOnly || done) m_repaintRequested = true;
  }
}

int CScribbleDoc::RedrawPending(bool now) {
  for (CTRVView* view : Views()) view->RedrawPending(now);
  if (now) {
    // The dirty rectangle belongs to the page and is shared by its views, so it is emptied only
    // after the last of them has drawn.
    if (Sketch* page = GetCurrentPage()) Geom_RectSetEmpty(&page->dirtyRect);
  }
  return 1;
}

int CScribbleDoc::SyncVisibleRect() {
  CTRVView* view = GetActiveView();
  return view && view->SyncVisibleRect() ? 1 : 0;
}

void CScribbleDoc::FadeTraceStep() {
  bool fading = false;
  for (CTRVView* view : Views()) {
    view->FadeTraceStep();
    if (view->Context()->fadeSteps > 0) fading = true;
  }
  // The traces belong to the sketch but fade in each view separately, so they are erased only once
  // no view has steps left.
  if (!fading && g_CurrentSketch) Sketch_EraseTraces(g_CurrentSketch);
}

void CScribbleDoc::ScrollActiveView(bool moveWindowContent) {
  CTRVView* active = GetActiveView();
  if (!active) return;
  active->ScrollToPageOrigin(GetCurrentPage(), moveWindowContent);
  active->UpdateScrollRange();
  CFrameWnd* frame = active->GetParentFrame();
  for (CTRVView* view : Views()) {
    // Other panes in the active view's frame are repainted in full; views in other frames keep
    // their picture.
    if (view != active && view->GetParentFrame() == frame) view->Invalidate(true);
  }
}

void CScribbleDoc::SizeFramesToPage() {
  for (CTRVView* view : Views()) view->SizeFrameToPage(m_container);
}

void CScribbleDoc::UpdateViewExtents() {
  const std::vector<CTRVView*> views = Views();
  Sketch* page = GetCurrentPage();
  if (views.empty() || !page) return;
  CTRVView* first = views.front();
  const ShortRect& e = page->extents;
  // Left beyond right marks a page without extents, so the first view's client area is used
  // instead.
  if (e.left > e.right) {
    first->GetClientRect(&m_drawingExtent);
  } else {
    // Page units are scaled by the first view's factors, with a margin of 5 on each side: from
    // left 10 to right 200 at a scale of 2 gives 15 to 405.
    m_drawingExtent = CRect(static_cast<int>(e.left * first->ScaleX()) - 5,
                            static_cast<int>(e.top * first->ScaleY()) - 5,
                            static_cast<int>(e.right * first->ScaleX()) + 5,
                            static_cast<int>(e.bottom * first->ScaleY()) + 5);
  }
  // This follows the new drawing extent, so the scroll ranges are updated after it has changed.
  for (CTRVView* view : views) view->UpdateScrollRange();
}

int CScribbleDoc::ReleaseViewBuffers(int32_t mode, ViewContext* keep) {
  int freed = 0;
  for (CTRVView* view : Views()) {
    // Mode 1 frees the buffers of all views and ignores keep. Otherwise a view that draws to the
    // same window DC as keep is spared. The result is nonzero if any call freed something.
    if (mode == 1) {
      freed |= ViewBuf_FreeBuffers(view->Context(), 1);
    } else if (!keep || view->Context()->windowDc != keep->windowDc) {
      freed |= ViewBuf_FreeBuffers(view->Context(), 0);
    }
  }
  return freed;
}

void CScribbleDoc::SetFrontDocument(bool front) {
  CTrvApp* app = App();
  CMainFrame* main = app ? app->MainFrame() : nullptr;
  if (!main) return;
  if (front) {
    if (main->m_currentDocument == this) return;
    // The former front document steps back first. It clears m_currentDocument on its way, so this
    // document must be entered after that call.
    if (main->m_currentDocument) main->m_currentDocument->SetFrontDocument(false);
    main->m_currentDocument = this;
    // A negative value means the left button is down now, so the document is being brought forward
    // by a click. The click is marked to be swallowed only when the cursor is over one of this
    // document's own views.
    if (GetAsyncKeyState(VK_LBUTTON) < 0) {
      m_activationClick = true;
      CPoint cursor(QCursor::pos());
      if (auto* view = dynamic_cast<CTRVView*>(CWnd::WindowFromPoint(cursor))) {
        if (view->GetDocument() == this) m_swallowNextClick = true;
      }
    }
    // Activation works on the current sketch, so the page is current just for these steps and is
    // released again before the return.
    Doc_SetCurrentSketch(GetCurrentPage(), nullptr);
    for (CTRVView* view : Views()) {
      if (!view->Context()->backDc && view->IsInitialised()) {
        // The buffers are made only after the window DC has been ensured, and only for initialised
        // views that have no back buffer yet.
        view->EnsureWindowDC();
        ViewBuf_EnsureBuffers(view->Context());
      }
    }
    Doc_ActivateSketch();
    Doc_SetCurrentSketch(nullptr, nullptr);
    return;
  }
  // A document that is not at the front has nothing to give up, so the destructor can call this in
  // either state.
  if (main->m_currentDocument != this) return;
  main->m_currentDocument = nullptr;
  // What the status line said was about this document's page.
  Status_ClearHint(0);
  // The engine is told to let go only if it still works on this document. Clearing the current
  // sketch before the activation call leaves no page active.
  if (m_container && g_ActiveContainer == m_container) {
    Doc_SetCurrentSketch(nullptr, nullptr);
    Doc_ActivateSketch();
    InvalidateViews(true, true, false);
  }
}

// Refreshes the views after a change of page: scroll position, extents, a full repaint with the
// traces erased, titles, then colours and tabs. A negative index means no page and is ignored.
void CScribbleDoc::ShowPage(int32_t pageIndex) {
  if (pageIndex < 0) return;
  ScrollActiveView(false);
  UpdateViewExtents();
  InvalidateViews(false, true, true);
  UpdateWindowTitles();
  std::vector<CTrvSplitter*> done;
  for (CTRVView* view : Views()) {
    Win_ChooseHighlightColors(GetCurrentPage(), view->Context());
    auto* splitter = dynamic_cast<CTrvSplitter*>(view->GetParent());
    // Several views can be panes of one splitter, so the list of those already done keeps each tab
    // row to a single update.
    if (splitter && std::find(done.begin(), done.end(), splitter) == done.end()) {
      splitter->SelectPageTab(pageIndex);
      done.push_back(splitter);
    }
  }
}

void CScribbleDoc::RebuildPageTabs() {
  if (!m_container) return;
  std::vector<CTrvSplitter*> done;
  for (CTRVView* view : Views()) {
    auto* splitter = dynamic_cast<CTrvSplitter*>(view->GetParent());
    if (!splitter || std::find(done.begin(), done.end(), splitter) != done.end()) continue;
    done.push_back(splitter);
    splitter->ClearPageTabs();
    // Stays -1 if the current page is not among the pages listed.
    int current = -1;
    const int32_t pages = Doc_PageCount(m_container);
    for (int32_t i = 0; i < pages; ++i) {
      const Sketch* page = Doc_GetPage(m_container, i);
      // A page without a name is labelled by its position counted from 1, so index 2 shows "3".
      splitter->AddPageTab(page->name && page->name[0] ? Text(page->name) : QString::number(i + 1));
      if (page == m_container->currentPage) current = i;
    }
    // One page needs no tabs: the window title names it.
    splitter->ShowPageTabs(m_container->showPageTabs && pages > 1);
    splitter->SelectPageTab(current);
  }
}

void CScribbleDoc::UpdateWindowTitles() {
  const std::vector<CView*>& views = GetViews();
  if (views.empty()) return;
  CWnd* main = App() ? App()->m_pMainWnd : nullptr;
  CWnd* window = views.front()->GetParent();
  // Climbs from the first view to the nearest window that has a title, stopping at the main
  // window, whose title is left alone.
  while (window && window != main && window->GetWindowText().isEmpty())
    window = window->GetParent();
  if (!window || window == main) return;
  QString title = window->GetWindowText();
  const qsizetype dash = title.indexOf(QStringLiteral(" - "));
  // The page part of the last update is cut off before a new one is added, so "Doc1 - A" becomes
  // "Doc1" and then "Doc1 - B" instead of growing with each page change.
  if (dash > 0) title.truncate(dash);
  if (m_container && m_container->currentPage) {
    const Sketch* page = m_container->currentPage;
    if (page->name && page->name[0]) {
      title += QStringLiteral(" - ") + Text(page->name);
    } else if (Doc_PageCount(m_container) > 1) {
      // A page without a name is given by its number, but only when there are several pages.
      title += QStringLiteral(" - %1").arg(Doc_CurrentPageIndex(m_container) + 1);
    }
  }
  window->SetWindowText(title);
}

void CScribbleDoc::ScheduleViewExtents() {
  // A running timer is not restarted, so a steady flow of requests still gets its update 500 ms
  // after the first one instead of being put off again and again.
  if (!m_extentTimer->isActive()) m_extentTimer->start();
}

// Returns a block from Mem_Alloc that the caller has to free, or null when there is no path or no
// memory. Despite the name no scheme is added: the result is a path with forward slashes in code
// page 1253. A null document stands for the program's own file.
char* CScribbleDoc::GetPathAsUrl(CScribbleDoc* doc, bool folderOnly) {
  QString path = doc ? doc->GetPathName() : QCoreApplication::applicationFilePath();
  if (path.isEmpty()) return nullptr;
  // The last slash is kept: "/home/u/a.tr4" becomes "/home/u/".
  if (folderOnly) path.truncate(path.lastIndexOf(QLatin1Char('/')) + 1);
  const std::string bytes = Cp1253_FromQString(QDir::fromNativeSeparators(path));
  char* block = static_cast<char*>(Mem_Alloc(bytes.size() + 1, 0));
  if (!block) return nullptr;
  std::memcpy(block, bytes.c_str(), bytes.size() + 1);
  return block;
}

}  // namespace trv
