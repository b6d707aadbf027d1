// The Motion Controller: a floating palette that works the motions of the
// active sketch. Its target button names what the buttons act on (the
// selection, all motions or nothing) and opens a menu of the objects that
// move; Animate, Stop, Reverse and Pause/Resume are image buttons; the
// speed is typed into a field or stepped with a spin control.
//
// Rules:
// - What each control shows comes only from the states the command rules
//   store (CmdState_MotionControlState), shown by UpdateControl; the
//   framework's idle updating never touches the buttons.
// - While the user edits the speed field (editing), refreshes leave its
//   text alone; editing ends with the focus loss, a button or spin command,
//   or a selection change.
// - setting text marks the palette's own writes to the speed field, so
//   they are not taken as the user's.
#pragma once

#include "shell/framework/fw.h"

#include <QPushButton>

class QLabel;
class QToolButton;
class QLineEdit;
class QMenu;
class QAction;
struct SketchObject;

enum : unsigned {
  kMotionPlay = 1189,
  kMotionStop = 1190,
  kMotionPause = 1191,
  kMotionReverse = 1192,
  kMotionSpeedField = 1195,
  kMotionTargetButton = 1196,
  kMotionSpin = 1197,
  kMotionSpeedLabel = 1199,
};

// The target button: a menu-button face with the target's caption and a
// drop-down arrow while some motion has a target.
class CMotionTargetButton : public QPushButton {
 public:
  explicit CMotionTargetButton(QWidget* parent) : QPushButton(parent) {}
  bool m_bArrowShown = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CMotionController : public fw::CToolBar {
 public:
  CMotionController();
  ~CMotionController() override;

  // Creates the hidden palette in the frame; false when a control cannot
  // be made.
  bool CreatePalette(fw::CFrameWnd* frame);
  void PlaceControls();
  // Shows the stored state of control 0..7.
  void UpdateControl(int32_t index);
  void OnMotionButton(unsigned id);
  // One step of the spin's arrows: up is faster, down slower.
  void OnSpin(bool up);
  void OnTargetMenu();
  void OnSetFocusSpeed();
  void OnEditValueChanged();
  void OnKillFocusSpeed();
  // The target caption as the button shows it.
  QString TargetCaption() const;

  CMotionTargetButton* TargetButton() const { return m_target; }
  QLineEdit* SpeedField() const { return m_speed; }
  QToolButton* SpinUp() const { return m_up; }
  QToolButton* SpinDown() const { return m_down; }
  bool IsEditing() const { return m_editing; }

  // Floating, the palette wraps group by group (a group ends at a plain
  // separator) and takes the narrowest width of the same height.
  fw::CSize CalcDynamicLayout(int length, uint32_t mode) override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnShowWindow(bool show, unsigned status) override;
  void OnUpdateCmdUI(fw::CFrameWnd* target, bool disableIfNoHandler) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  // The rows of groups within width (borders included); apply places the
  // buttons.
  fw::CSize GroupLayout(int width, bool apply);
  void SetSpeedText(const QString& text);
  // The speed field's text as a value above 0, or false.
  bool SpeedValue(double* out) const;
  void ApplySpeed(double value);
  void Hover(SketchObject* target);
  void RefreshTargetCaption();

  CMotionTargetButton* m_target = nullptr;
  QLineEdit* m_speed = nullptr;
  QLabel* m_label = nullptr;
  QWidget* m_spin = nullptr;
  QToolButton* m_up = nullptr;
  QToolButton* m_down = nullptr;
  bool m_shownOnce = false;
  bool m_editing = false;
  bool m_settingText = false;
  bool m_disablingSpeed = false;
  SketchObject* m_hovered = nullptr;
  int32_t m_hoveredHidden = 0;
  uint32_t m_selectionCountAtEdit = 0;
};
