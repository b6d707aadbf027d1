// The toolbox window: a tool bar of six buttons (the arrow group, point,
// compass, the straightedge group, text and custom tools). Its plain buttons
// send their commands to the document; the two group buttons and the custom
// tools button are pressed and held: a click chooses the group's last
// variant, holding (or pressing while the group is the toolbox's selection)
// opens the strip of variants beside the button; the custom tools button
// opens the Custom Tools menu there instead, and a click on it applies the
// current custom tool again.
#pragma once

#include "shell/framework/fw.h"

#include <QImage>

class CToolVariantPopup;

class CToolboxBar : public fw::CToolBar {
 public:
  CToolboxBar();
  ~CToolboxBar() override;

  // Creates the toolbox in the frame with its buttons, images and styles,
  // docking on every side.
  bool CreateToolbox(fw::CFrameWnd* frame);
  // The toolbox images, 20 by 20 pixels each, side by side.
  static QImage Images();

  // How long a group button is held before its strip opens, and the
  // window timer that counts it. Whether it opens at once is decided on
  // the press itself.
  static constexpr unsigned kHoldDelayMs = 400;
  static constexpr unsigned kHoldTimerId = 1;
  static constexpr unsigned kCustomButtonWidth = 36;

  // The button held down (0 none) and whether it is drawn pressed.
  unsigned HeldButton() const { return m_held; }

  void OnWindowPosChanged(fw::WINDOWPOS* pos) override;
  void OnLButtonDown(unsigned flags, fw::CPoint point) override;
  void OnLButtonDblClk(unsigned flags, fw::CPoint point) override;
  void OnMouseMove(unsigned flags, fw::CPoint point) override;
  void OnLButtonUp(unsigned flags, fw::CPoint point) override;
  void OnTimer(unsigned id) override;

 private:
  void DrawHeld(bool pressed);
  void OpenPopup();
  void RunCustomToolsMenu(int orientation);
  void Finish();

  unsigned m_held = 0;
  fw::CRect m_heldRect;
  bool m_drawnPressed = false;
  bool m_timerRunning = false;
};
