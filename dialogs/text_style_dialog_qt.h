// The Text Style dialog (dialog kind 6): font, size, bold, italic,
// underline and colour of one text style, with a live sample. A field left
// inherited shows as no choice or an indeterminate box; the caller applies
// only the fields the dialog set. The style is edited in place (every
// sample repaint saves the controls into it), so a caller passes a copy and
// takes it over on OK.
#pragma once

#include "dialogs/trv_dialog_qt.h"
#include "engine/base/text_style.h"

constexpr int32_t kDialogTextStyle = 6;

class QCheckBox;
class QComboBox;

class CTextStyleDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CTextStyleDialog)

 public:
  // caption: the title (null: the template's).
  CTextStyleDialog(TextStyle* style, const char* caption = nullptr);
  TextStyle* Style() const { return m_style; }

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;

  void OnColorButton();
  void OnCustomColor();
  void OnStyleCheck(unsigned id);
  // Only the leading digits of the size text stay.
  void OnEditUpdateSize();
  // Saves the controls without an exchange and repaints the sample.
  void RepaintSample();
  // The style the sample and the swatch draw (the controls saved first).
  const TextStyle& SampleStyle();

  QComboBox* FontCombo() const;
  QComboBox* SizeCombo() const;
  QCheckBox* StyleBox(unsigned id) const;

 private:
  void Load();
  // Saves; an invalid size fails the exchange when there is one.
  void Save(CDataExchange* dx);
  void ApplyColor(uint32_t colour);

  TextStyle* m_style;
  const char* m_caption;
  bool m_inSizeUpdate = false;
};

int32_t TextStyleDialog_Run(void* record, int32_t helpTopic);
