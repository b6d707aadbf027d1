// The base of the program's own dialogs, built from the templates of
// resources/dialog_templates.h: controls at their rectangles in dialog units
// mapped through the dialog font, notifications as the dialog manager sends
// them, data exchange with its notification lockout and failing control,
// remembered positions, idle work inside the modal loop, and the keys and
// clicks that skip field validation (Escape, F1, Cancel, Help and the ids
// a dialog lists).
//
// A picking dialog lets the user pick objects in the sketch while its modal
// loop runs (dialogs/pick_filter_qt.h hands it the picks: SetPickingEnabled,
// IsPickingDialog, ApplyPickedObject).
#pragma once

#include "dialogs/dlg_geometry.h"
#include "dialogs/resize_layout.h"
#include "platform/bound_field.h"
#include "platform/host.h"
#include "resources/dialog_templates.h"
#include "shell/framework/fw.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <vector>

class QTimer;
class CTRVDialog;
struct DlgControlSet;

// A control that sees the messages of the dialog's PreTranslateMessage
// chain before the dialog does (it is the innermost window of the walk).
class DlgMessageFilter {
 public:
  virtual ~DlgMessageFilter() = default;
  virtual bool PreTranslateMessage(fw::MSG* msg) = 0;
};

// Notification codes the dialogs use beyond the framework's.
enum : unsigned {
  EN_UPDATE = 0x0400,  // before EN_CHANGE, on every change of an edit's text
};

// One run of data exchange: the direction, and the control that failed.
class CDataExchange {
 public:
  CDataExchange(CTRVDialog* dialog, bool save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
  CTRVDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;

  // The control that a failure gives the focus to.
  QWidget* PrepareCtrl(unsigned id);
  QWidget* PrepareEditCtrl(unsigned id);
  void PrepareWidget(QWidget* control, bool edit);
  // The exchange fails: UpdateData answers false and focuses the last
  // prepared control (an edit with its text selected).
  void Fail() { m_failed = true; }
  bool Failed() const { return m_failed; }
  QWidget* LastControl() const { return m_last; }
  bool LastIsEdit() const { return m_lastIsEdit; }

 private:
  QPointer<QWidget> m_last;
  bool m_lastIsEdit = false;
  bool m_failed = false;
};

class CTRVDialog : public fw::CDialog {
  DECLARE_DYNAMIC(CTRVDialog)

 public:
  // A dialog without a record; a null parent means the main window.
  explicit CTRVDialog(unsigned templateId, fw::CWnd* parent = nullptr);
  // A dialog over an engine record, with an apply callback (may be null)
  // and picking.
  CTRVDialog(unsigned templateId, void* record, HostApplyCallback apply, bool picking);
  // A dialog on a template of the caller's (it must outlive the dialog).
  explicit CTRVDialog(const DlgTemplate* tmpl, fw::CWnd* parent = nullptr);
  ~CTRVDialog() override;

  // --- the program's operations
  virtual void UpdateControls() {}
  virtual void ShowHelp();
  virtual int GetHelpId() const { return m_helpTopic; }
  void SetHelpId(int topic) { m_helpTopic = topic; }
  // Saves the controls, runs apply on the record and reloads the controls
  // when it answers nonzero; validation is skipped meanwhile.
  virtual void ApplyPickedObject(HostApplyCallback apply);
  // Exchange under the update guard; saving runs the apply callback.
  virtual bool UpdateRecord(bool save);
  virtual void OnDialogDestroy();
  // The class's remembered position (the base's pair is shared by the
  // dialogs that do not keep their own).
  virtual bool ExchangeSavedPosition(bool store, DlgPoint* point);

  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnKickIdle(long count) override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnLButtonDown(unsigned flags, fw::CPoint point) override;
  void OnDestroy() override;
  void OnActivate(unsigned state, fw::CWnd* other, bool minimized) override;
  void OnShowWindow(bool show, unsigned status) override;

  // --- data exchange
  virtual void DoDataExchange(CDataExchange*) {}
  // Runs DoDataExchange with the controls' notifications locked out; on
  // failure focuses the failing control and answers false.
  bool UpdateData(bool save = true);
  // The value-changed message of a numeric entry control: saves the
  // controls when there is an apply callback. Answers 1.
  virtual int32_t OnEditValueChanged();

  // --- controls
  QWidget* GetDlgItemWidget(unsigned id) const;
  QString GetDlgItemText(unsigned id) const;
  void SetDlgItemText(unsigned id, const QString& text);
  void CheckRadioButton(unsigned first, unsigned last, unsigned checked);
  // The checked radio of the range, 0 when none.
  unsigned GetCheckedRadioButton(unsigned first, unsigned last) const;
  int IsDlgButtonChecked(unsigned id) const;  // 0, 1 or 2
  void CheckDlgButton(unsigned id, int check);
  void EnableControl(unsigned id, bool enable);
  void ShowControl(unsigned id, bool show);
  // The control's rectangle in client coordinates.
  bool GetControlRect(unsigned id, DlgRect* rect) const;
  void SetControlRect(unsigned id, const DlgRect& rect);
  // Sends the control's notification to the dialog unless an exchange runs.
  void NotifyControl(unsigned id, unsigned code, QWidget* control);
  bool NotificationsLocked() const { return m_lockNotify > 0; }

  // The edits of these ids are numeric entry controls (before the dialog
  // is created).
  void SetNumericEntries(std::vector<unsigned> ids) { m_numericIds = std::move(ids); }
  // The push buttons of these ids are menu buttons (before the dialog is
  // created).
  void SetMenuButtons(std::vector<unsigned> ids) { m_menuButtonIds = std::move(ids); }
  // The dialog's controls for the bound-field exchange.
  DlgControlSet ControlSet();
  // Exchanges one bound field with its control in the exchange's
  // direction; a failure fails the exchange on that control.
  bool ExchangeField(CDataExchange* dx, unsigned id, BoundField* field,
                     bool emptyRealIsError = true);

  // --- layout and validation
  void SetResizeLayout(const ResizeLayoutRow* rows, bool sizeGrip);
  void SetNoValidateIds(const unsigned* ids);  // zero-terminated
  bool SkipValidation() const { return m_skipValidation; }
  // A field refused the focus loss that a button press caused: that press
  // does not click (the alert took it, as it does under the dialog manager).
  void DropPendingClick() { m_dropClick = true; }
  // Whether a click on the control skips validation (Cancel, Help and the
  // listed ids, directly on the dialog).
  virtual bool SkipsValidation(const QWidget* control) const;
  void SetSkipValidation(bool skip) { m_skipValidation = skip; }
  // Parses the control's text as a typed number; failing with an exchange,
  // shows message 36888 and fails it.
  bool GetFloatField(unsigned id, float* out, CDataExchange* dx);
  bool RequireField(const void* pointer, unsigned messageId, CDataExchange* dx);

  // --- picking (the mouse module drives it)
  void SetPickingEnabled(bool on);
  bool IsPickingEnabled() const { return m_pickingEnabled; }
  bool IsPickingDialog() const { return m_pickingDialog; }

  // --- the template
  const DlgTemplate* Template() const { return m_template; }
  DlgSize BaseUnits() const { return m_baseUnits; }
  const QFont& DialogFont() const { return m_font; }
  const QFont& SymbolFont() const { return m_symbolFont; }
  DlgSize MinTrackSize() const { return m_minTrack; }
  // Moves the window to a place kept inside the desktop, with the frame as
  // the window system draws it (once the window shows); Place() is the
  // last place asked for.
  void PlaceInsideDesktop(DlgPoint at);
  DlgPoint Place() const { return m_place; }

  void* m_record = nullptr;
  int m_validity = 1;
  QString m_caption;  // replaces the window title when not empty

 protected:
  QWidget* CreateDialogWidget(QWidget* parent) override;
  // A sheet opened for picking (its picking is never switched off).
  void SetPickingDialog(bool on) { m_pickingDialog = m_pickingEnabled = on; }
  // Makes the widget of one template control; derived dialogs may give
  // their own for some ids.
  virtual QWidget* CreateControl(const DlgControl& control, QWidget* parent);
  // Makes every control of the template on the host widget, at its place.
  void BuildControls(QWidget* host);
  // A window that needs no template of its own (a sheet) answers true.
  virtual bool BuildsItsOwnWindow() const { return false; }
  // Creates the dialog's widget as a child of parentWidget (a page).
  bool CreateAsChild(fw::CWnd* owner, QWidget* parentWidget);
  void SetTemplate(const DlgTemplate* tmpl);
  // The dialog's remembered position as a class of its own keeps it.
  static bool ExchangeIn(DlgSavedPosition& pair, bool store, DlgPoint* point);

  int m_helpTopic = 0;
  bool m_hasApply = false;
  HostApplyCallback m_apply = nullptr;

 private:
  void Init(const DlgTemplate* tmpl);
  void PressDefaultButton();
  // A typed character as the mnemonic of a control: a button is pressed,
  // a static gives the focus to the control after it. True when one took
  // it.
  bool PressMnemonic(uint8_t ch);
  // An arrow key on a button moves to the next (or previous) control of
  // its group, wrapping; an automatic radio reached so is checked.
  bool MoveInGroup(QWidget* from, bool forward);
  void KillIdleTimer();

  const DlgTemplate* m_template = nullptr;
  QFont m_font;
  QFont m_symbolFont;
  DlgSize m_baseUnits = {0, 0};
  bool m_pickingEnabled = false;
  bool m_pickingDialog = false;
  std::vector<ResizeLayoutRow> m_layout;  // with its terminating row; empty: none
  bool m_sizeGrip = false;
  DlgSize m_lastClient = {0, 0};
  DlgSize m_minTrack = {10, 10};
  bool m_updateGuard = false;
  bool m_placePending = false;  // placed again at the first idle, frame known
  DlgPoint m_place = {0, 0};
  QPoint m_placedAt;
  bool m_skipValidation = false;
  bool m_dropClick = false;
  std::vector<unsigned> m_noValidate;
  std::vector<unsigned> m_numericIds;
  std::vector<unsigned> m_menuButtonIds;
  int m_lockNotify = 0;
  QTimer* m_idleTimer = nullptr;
};

// The dialog that holds the widget (a control or the dialog itself), or
// null.
CTRVDialog* Dlg_DialogOf(const QWidget* widget);
// The innermost of the program's dialogs whose modal loop runs, or null
// (picking and the keys follow it).
CTRVDialog* Dlg_InnermostModal();
// Whether the program's dialogs show: only over a visible main window
// (otherwise DoModal answers IDOK at once).
bool Dlg_MainWindowShown();
// Every remembered position is forgotten, as at program start (test
// isolation only).
void Dlg_ForgetSavedPositions();
