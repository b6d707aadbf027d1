// Documents, views, document templates and the document manager.
//
// A document owns its data and lists its views in the order they were
// made; it goes when its last view goes (m_bAutoDelete). A template knows
// the classes of its documents, frames and views and the document strings
// (seven fields split at line feeds: window title, document name, new-file
// name, filter name, filter extension, file type id, file type name), and
// creates document, frame and view together. The manager holds the
// templates, opens files with the template that matches best (a file that is
// already open brings its window to the front), and runs the file dialogs.
//
// Saving follows the framework: Save writes in place when the file exists
// and may be written, and asks for a name otherwise; Save As always asks. A
// save that fails leaves the file it would have replaced as it was.
#pragma once

#include "shell/framework/cmdtarget.h"
#include "shell/framework/frame.h"
#include "shell/framework/wnd.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace fw {

class CDC;
class CDocTemplate;
class CDocument;
class CMenu;
class CPrintInfo;
class CView;

// Iteration positions over views, documents and templates: 0 is the end.
using POSITION = size_t;

// ---------------------------------------------------------------------------

// A file error of a document's load or save, thrown and caught by value.
struct CFileException {
  enum Cause {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  Cause m_cause = none;
  int m_lOsError = 0;
  QString m_strFileName;
};

// An archive over bytes in memory: storing appends, loading reads from the
// start. Reads past the end answer short counts; Read of a fixed field
// throws CFileException(endOfFile) when the bytes are not there.
class CArchive {
 public:
  enum Mode { store = 0, load = 1 };
  CArchive(QByteArray* buffer, Mode mode) : m_buffer(buffer), m_mode(mode) {}
  bool IsStoring() const { return m_mode == store; }
  bool IsLoading() const { return m_mode == load; }
  void Write(const void* data, size_t count);
  size_t Read(void* data, size_t count);  // the bytes read
  void ReadExactly(void* data, size_t count);
  size_t GetRemaining() const;
  CDocument* m_pDocument = nullptr;

 private:
  QByteArray* m_buffer;
  Mode m_mode;
  size_t m_pos = 0;
};

// ---------------------------------------------------------------------------

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument();
  ~CDocument() override;

  const QString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const QString& title);
  const QString& GetPathName() const { return m_strPathName; }
  // Keeps the full path, takes the file name as the title and, with
  // addToMRU, puts the path at the top of the recent files.
  virtual void SetPathName(const QString& path, bool addToMRU = true);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual bool IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
  bool m_bAutoDelete = true;
  bool m_bEmbedded = false;
  CDocTemplate* m_pDocTemplate = nullptr;

  // --- views, in the order they were added
  POSITION GetFirstViewPosition() const { return m_viewList.empty() ? 0 : 1; }
  CView* GetNextView(POSITION& pos) const;
  const std::vector<CView*>& GetViews() const { return m_viewList; }
  void AddView(CView* view);
  void RemoveView(CView* view);
  virtual void OnChangedViewList();
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  // Numbers the frames of the document (":1", ":2" in their titles when
  // there are several) and updates their titles.
  void UpdateFrameCounts();

  // --- overridables
  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const QString& path);
  virtual bool OnSaveDocument(const QString& path);
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual bool SaveModified();  // asks to save; false means cancel
  virtual bool CanCloseFrame(CFrameWnd* frame);
  virtual void PreCloseFrame(CFrameWnd*) {}
  virtual bool DoSave(const QString& path, bool replace = true);
  virtual bool DoFileSave();
  virtual void Serialize(CArchive& ar);
  virtual CMenu* GetDefaultMenu() { return nullptr; }
  virtual HACCEL GetDefaultAccelerator() { return nullptr; }
  virtual void ReportSaveLoadException(const QString& path, const CFileException* e, bool saving,
                                       unsigned defaultPromptId);
  virtual void OnIdle() {}

  bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

 protected:
  DECLARE_MESSAGE_MAP()

  QString m_strTitle;
  QString m_strPathName;
  bool m_bModified = false;
  std::vector<CView*> m_viewList;
};

// ---------------------------------------------------------------------------

class COleServerDoc;

// What a server document shows of itself to others: drawn into a painter
// at a given size (the stand-in for an embedded item; nothing embeds it).
class COleServerItem : public CCmdTarget {
  DECLARE_DYNAMIC(COleServerItem)

 public:
  explicit COleServerItem(COleServerDoc* doc, bool autoDelete = true)
      : m_bAutoDelete(autoDelete), m_pDocument(doc) {}
  COleServerDoc* GetDocument() const { return m_pDocument; }
  // The content's size (aspect 1) in HIMETRIC; false when not given.
  virtual bool OnGetExtent(unsigned aspect, CSize& size);
  virtual bool OnDraw(CDC* dc, CSize& size);
  virtual void Serialize(CArchive& ar);
  bool m_bAutoDelete;  // the document deletes it when it goes

 private:
  COleServerDoc* m_pDocument;
};

// A document that could be served to other programs, reduced to what stays
// without object embedding: it is never active in place, so its zoom is
// 1/1 and it has no menu of its own; its item is made on first request.
class COleServerDoc : public CDocument {
  DECLARE_DYNAMIC(COleServerDoc)

 public:
  COleServerDoc() = default;
  ~COleServerDoc() override;

  bool IsInPlaceActive() const { return false; }
  bool IsEmbedded() const { return m_bEmbedded; }
  // 1/1 in both directions; true when the zoom is not 100 % (never).
  bool GetZoomFactor(CSize* numerator, CSize* denominator = nullptr,
                     const CRect* posRect = nullptr) const;
  COleServerItem* GetEmbeddedItem();

  CMenu* GetDefaultMenu() override { return nullptr; }
  virtual COleServerItem* OnGetEmbeddedItem() { return nullptr; }
  virtual void OnSetItemRects(const CRect* posRect, const CRect* clipRect);

 private:
  COleServerItem* m_pEmbeddedItem = nullptr;
};

// ---------------------------------------------------------------------------

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CDocument* m_pDocument = nullptr;

  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnActivateView(bool activate, CView* activateView, CView* deactiveView);
  virtual void OnActivateFrame(unsigned state, CFrameWnd* frame);

  // --- printing (the loop is OnFilePrint)
  virtual bool OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  // The print dialog (answered by the responder in tests); false when cancelled.
  bool DoPreparePrinting(CPrintInfo* info);
  void OnFilePrint();
  // The same without the print dialog, on the printer as it stands (a file
  // printed from the command line).
  void OnFilePrintDirect();

  bool Create(const QString& className, const QString& windowName, uint32_t style,
              const CRect& rect, CWnd* parent, unsigned id, CCreateContext* context);
  CScrollBar* GetScrollBarCtrl(int bar) const override;
  bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  bool OnWidgetEvent(QEvent* event) override;
  void PostNcDestroy() override;

 private:
  void PrintPages(bool direct);
  CCreateContext* m_pCreateContext = nullptr;
};

// ---------------------------------------------------------------------------

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName,
  };
  enum Confidence {
    noAttempt,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen,
  };

  CDocTemplate(unsigned idResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);
  ~CDocTemplate() override;

  unsigned m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  QString m_strDocStrings;

  virtual void LoadTemplate();
  virtual bool GetDocString(QString& text, DocStringIndex index) const;
  virtual void AddDocument(CDocument* doc);
  virtual void RemoveDocument(CDocument* doc);
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
  virtual CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true) = 0;
  virtual void SetDefaultTitle(CDocument* doc) = 0;
  virtual Confidence MatchDocType(const QString& path, CDocument*& match);
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible = true);
  virtual bool SaveAllModified();
  virtual void CloseAllDocuments(bool endSession);
  // No embedding on this desktop: kept for the program's calls.
  void SetServerInfo(unsigned, unsigned = 0, const CRuntimeClass* = nullptr,
                     const CRuntimeClass* = nullptr) {}
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)

 public:
  CMultiDocTemplate(unsigned idResource, const CRuntimeClass* docClass,
                    const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
  ~CMultiDocTemplate() override;

  CMenu* m_pMenuShared = nullptr;  // owned
  HACCEL m_hAccelTable = nullptr;  // owned
  unsigned m_nUntitledCount = 0;

  void LoadTemplate() override;
  void AddDocument(CDocument* doc) override;
  void RemoveDocument(CDocument* doc) override;
  POSITION GetFirstDocPosition() const override { return m_docList.empty() ? 0 : 1; }
  CDocument* GetNextDoc(POSITION& pos) const override;
  CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true) override;
  void SetDefaultTitle(CDocument* doc) override;
  CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other) override;

 private:
  std::vector<CDocument*> m_docList;
};

// ---------------------------------------------------------------------------

class CDocManager : public CObject {
 public:
  CDocManager() = default;
  ~CDocManager() override;  // deletes the templates

  virtual void AddDocTemplate(CDocTemplate* tmpl);
  POSITION GetFirstDocTemplatePosition() const { return m_templateList.empty() ? 0 : 1; }
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  const std::vector<CDocTemplate*>& Templates() const { return m_templateList; }

  virtual CDocument* OpenDocumentFile(const QString& path);
  virtual bool DoPromptFileName(QString& fileName, unsigned titleId, uint32_t flags,
                                bool openFileDialog, CDocTemplate* tmpl);
  virtual void OnFileNew();
  virtual void OnFileOpen();
  virtual bool SaveAllModified();
  virtual void CloseAllDocuments(bool endSession);
  int GetOpenDocumentCount() const;

 protected:
  std::vector<CDocTemplate*> m_templateList;
};

// Whether two paths name the same file (absolute, symbolic links followed).
bool AfxComparePath(const QString& a, const QString& b);

}  // namespace fw
