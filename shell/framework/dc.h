// Device contexts at the framework's level: a painter on a window, an image
// or a printer page, with the window origin that print code moves and the
// device capabilities the program asks for. Drawing itself goes through the
// drawing layer's device context (platform/gdi), which is made over the
// painter this object carries; the framework layer draws nothing itself
// beyond erasing backgrounds.
#pragma once

#include "shell/framework/fw_base.h"

#include <QPainter>
#include <QTransform>

#include <memory>

class QPaintDevice;

namespace fw {

class CWnd;

// Device capability indexes.
enum : int {
  HORZSIZE = 4,  // millimetres
  VERTSIZE = 6,
  HORZRES = 8,  // pixels of the drawable area
  VERTRES = 10,
  BITSPIXEL = 12,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  PHYSICALWIDTH = 110,  // the paper, in device pixels
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,  // the drawable area's offset on the paper
  PHYSICALOFFSETY = 113,
};

class CDC {
 public:
  CDC() = default;
  CDC(QPainter* painter, QPaintDevice* device, bool printing = false);
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  QPainter* GetPainter() const { return m_painter; }
  QPaintDevice* GetDevice() const { return m_device; }
  bool IsPrinting() const { return m_bPrinting; }
  bool m_bPrinting = false;

  // Logical (x, y) lands on the device origin; the previous origin.
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(CPoint p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const { return m_windowOrg; }
  int GetDeviceCaps(int index) const;
  // The area that may be drawn, in logical units.
  void GetClipBox(CRect* rect) const;

  // Carries another painter and device (the print loop's pages).
  void Bind(QPainter* painter, QPaintDevice* device);

 protected:
  QPainter* m_painter = nullptr;
  QPaintDevice* m_device = nullptr;
  QTransform m_base;  // the painter's transform at the origin (0, 0)
  CPoint m_windowOrg;
};

struct PAINTSTRUCT {
  CRect rcPaint;        // the area to paint, client coordinates
  bool fErase = false;  // the background still needs erasing
};

// Painting a window inside its OnPaint: erases when an erase is pending
// (OnEraseBkgnd) and exposes the area to paint.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps;

 private:
  std::unique_ptr<QPainter> m_own;
};

}  // namespace fw
