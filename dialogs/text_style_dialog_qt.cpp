/*
 * Edits one TextStyle record in place through a font list, a size box, three three-state boxes and
 * a colour button. Load puts the record into the controls and Save takes it back. Each paint of
 * the sample or swatch runs Save first, so the record follows the controls while the dialog is
 * open, and not only on OK. Colours have no control that holds them: ApplyColor writes them
 * straight into the record. A font number is one more than its font table index, and 0 stands for
 * an inherited font.
 */
#include "dialogs/text_style_dialog_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <string>

#include "dialogs/menu_button_qt.h"
#include "platform/colors.h"
#include "platform/cp1253.h"
#include "platform/gdi/font_table.h"
#include "platform/qt_text_qt.h"
#include "platform/strings.h"
#include "resources/dialog_templates.h"
#include "shell/palettes/palette_colors.h"
#include "text/fmt.h"

using namespace fw;

namespace {

// Kept between runs, so the dialog opens again where it was last closed.
DlgSavedPosition g_textStylePosition = {0, 0, 0};

constexpr unsigned kIdFont = 1121;
constexpr unsigned kIdSize = 1122;
constexpr unsigned kIdBold = 1123;
constexpr unsigned kIdItalic = 1124;
constexpr unsigned kIdUnderline = 1125;
constexpr unsigned kIdColor = 1248;
constexpr unsigned kIdSwatch = 1249;
constexpr unsigned kIdSample = 1265;
// Applied twice, as the entry's typing limit and again when Save reads the text.
constexpr int kSizeTextLimit = 40;
constexpr int kStandardSizes[] = {9, 10, 12, 14, 16, 18, 24, 36, 48};
constexpr int32_t kGroupTexts = 3;
constexpr int32_t kItemSample = 27;

// An id other than bold or italic falls through to underline, so pass only the three box ids.
int32_t FieldOf(unsigned id) {
  return id == kIdBold ? kStyleBold : id == kIdItalic ? kStyleItalic : kStyleUnderline;
}

// A three-state box that the dialog moves itself (a click changes nothing
// until the dialog decides).
class TriStateBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Left empty so that the box still shows its old state when clicked arrives; OnStyleCheck works
  // out the next state from it.
  void nextCheckState() override {}
};

// The swatch and the sample: drawn by the dialog.
class StylePainted : public QPushButton {
 public:
  StylePainted(CTextStyleDialog* dialog, unsigned id, QWidget* parent)
      : QPushButton(parent), m_dialog(dialog), m_id(id) {}

 protected:
  // Painting has a side effect: SampleStyle saves the controls into the record before anything is
  // drawn.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const TextStyle& style = m_dialog->SampleStyle();
    if (m_id == kIdSwatch) {
      MenuButton_DrawFace(&p, this, isEnabled(), QString());
      ColorRef c = Win_StyleChannelsToColor(style.red, style.green, style.blue);
      // A style without a colour of its own is drawn in black, here and in the sample.
      if (c == kNoStyleColor) c = 0;
      // The bar leaves 3 pixels free at the right, top and bottom: a 60 by 20 button gets a bar 57
      // wide and 14 high, starting at (0, 3).
      p.fillRect(QRect(0, 3, width() - 3, height() - 6),
                 QColor(int(Win_Red(c)), int(Win_Green(c)), int(Win_Blue(c))));
      return;
    }
    // The sample: the group's sample word in the style, on the page colour.
    p.fillRect(rect(), Qt::white);
    QFont font = this->font();
    // The stored number is one-based. With 0, or a record that isn't found, the sample keeps the
    // button's own family.
    const FontRecord* record = style.font > 0 ? Font_Record(style.font - 1) : nullptr;
    if (record) font.setFamily(Cp1253_ToQString(record->face));
    if (style.pointSize > 0) font.setPointSize(style.pointSize);
    // Only an explicit "on" counts, so an inherited attribute is drawn plain.
    font.setBold(style.bold == kStyleOn);
    font.setItalic(style.italic == kStyleOn);
    font.setUnderline(style.underline == kStyleOn);
    p.setFont(font);
    ColorRef c = Win_StyleChannelsToColor(style.red, style.green, style.blue);
    if (c == kNoStyleColor) c = 0;
    p.setPen(QColor(int(Win_Red(c)), int(Win_Green(c)), int(Win_Blue(c))));
    char text[kGroupStringSize] = {};
    Win_LoadGroupString(kGroupTexts, kItemSample, text);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Cp1253_ToQString(text));
  }

 private:
  CTextStyleDialog* m_dialog;
  unsigned m_id;
};

}  // namespace

IMPLEMENT_DYNAMIC(CTextStyleDialog, CTRVDialog)

CTextStyleDialog::CTextStyleDialog(TextStyle* style, const char* caption)
    : CTRVDialog(kDlgTemplateTextStyle, style, nullptr, false), m_style(style), m_caption(caption) {
  // The list must stand before the controls are built, because the base's CreateControl picks the
  // menu button class at creation.
  SetMenuButtons({kIdColor});
}

bool CTextStyleDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_textStylePosition, store, point);
}

QWidget* CTextStyleDialog::CreateControl(const DlgControl& c, QWidget* parent) {
  switch (c.id) {
    case kIdSize: {
      // The base's combo is kept, since it already reports a chosen entry as CBN_SELCHANGE; here
      // it only becomes editable.
      QWidget* w = CTRVDialog::CreateControl(c, parent);
      if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setMaxLength(kSizeTextLimit);
        // textEdited comes from the user's typing alone, so the text that Load sets never passes
        // through the digit filter.
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, [this] { OnEditUpdateSize(); });
      }
      return w;
    }
    case kIdBold:
    case kIdItalic:
    case kIdUnderline: {
      auto* box = new TriStateBox(QString::fromUtf8(c.text), parent);
      box->setTristate(true);
      const unsigned id = c.id;
      QObject::connect(box, &QCheckBox::clicked, [this, id] { OnStyleCheck(id); });
      return box;
    }
    case kIdSwatch:
    case kIdSample: {
      auto* b = new StylePainted(this, c.id, parent);
      // Only the swatch answers a click; the sample is for display.
      if (c.id == kIdSwatch)
        QObject::connect(b, &QPushButton::clicked, [this] { OnCustomColor(); });
      return b;
    }
    default:
      return CTRVDialog::CreateControl(c, parent);
  }
}

bool CTextStyleDialog::OnInitDialog() {
  const bool result = CTRVDialog::OnInitDialog();
  if (m_caption && m_hWnd) m_hWnd->setWindowTitle(Cp1253_ToQString(m_caption));
  return result;
}

bool CTextStyleDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const unsigned code = HighWord(wParam);
  // The menu button can report under its own id or under that id plus the offset; both open the
  // palette.
  if (code == BN_CLICKED && (id == kIdColor || id == kIdColor + kMenuButtonCommandOffset)) {
    OnColorButton();
    return true;
  }
  // A repaint is enough here, as painting the sample saves the new choice.
  if (code == CBN_SELCHANGE && (id == kIdFont || id == kIdSize)) {
    RepaintSample();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

QComboBox* CTextStyleDialog::FontCombo() const {
  return qobject_cast<QComboBox*>(GetDlgItemWidget(kIdFont));
}

QComboBox* CTextStyleDialog::SizeCombo() const {
  return qobject_cast<QComboBox*>(GetDlgItemWidget(kIdSize));
}

QCheckBox* CTextStyleDialog::StyleBox(unsigned id) const {
  return qobject_cast<QCheckBox*>(GetDlgItemWidget(id));
}

void CTextStyleDialog::DoDataExchange(CDataExchange* dx) {
  if (dx->m_bSaveAndValidate)
    Save(dx);
  else
    Load();
}

void CTextStyleDialog::Load() {
  QComboBox* font = FontCombo();
  QComboBox* size = SizeCombo();
  if (!font || !size) return;
  // The faces, sorted as the list sorts them.
  QStringList faces;
  // Starts at 1, so the table's entry 0 is not offered in the list.
  for (int32_t i = 1; i < Font_Count(); ++i)
    if (const FontRecord* r = Font_Record(i)) faces << Cp1253_ToQString(r->face);
  std::sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  font->clear();
  font->addItems(faces);
  // No choice means inherited: the index stays -1 unless the style names a font, and Save then
  // leaves the font alone.
  font->setCurrentIndex(-1);
  if (m_style->font > 0) {
    if (const FontRecord* r = Font_Record(m_style->font - 1))
      font->setCurrentIndex(
          font->findText(Cp1253_ToQString(r->face), Qt::MatchStartsWith | Qt::MatchFixedString));
  }

  const int v = m_style->pointSize > 0 ? m_style->pointSize : 0;
  size->clear();
  int equal = -1;
  // Starts one past the end and moves to the first larger standard size. Size 11 stops at index 2,
  // between 10 and 12; size 60 finds none and goes in at 9, after 48.
  int insertAt = static_cast<int>(std::size(kStandardSizes));
  for (int i = 0; i < static_cast<int>(std::size(kStandardSizes)); ++i) {
    size->addItem(QString::number(kStandardSizes[i]));
    if (kStandardSizes[i] == v) equal = i;
    if (kStandardSizes[i] > v && insertAt == static_cast<int>(std::size(kStandardSizes)))
      insertAt = i;
  }
  if (equal < 0 && v != 0) {
    size->insertItem(insertAt, QString::number(v));
    size->setCurrentIndex(insertAt);
  } else {
    size->setCurrentIndex(equal);
    // An inherited size shows an empty text, which Save takes as "leave the size as it is".
    if (equal < 0) size->setEditText(QString());
  }

  for (unsigned id : {kIdBold, kIdItalic, kIdUnderline}) {
    QCheckBox* box = StyleBox(id);
    const int16_t field = TextStyle_Get(m_style, FieldOf(id));
    if (!box) continue;
    // 0 is the inherited value and shows as indeterminate.
    if (field == 0) box->setCheckState(Qt::PartiallyChecked);
    if (field == kStyleOff) box->setCheckState(Qt::Unchecked);
    if (field == kStyleOn) box->setCheckState(Qt::Checked);
  }
}

// Fields without a choice keep their old value in the record. A null dx, as passed while painting,
// makes a bad size fail silently instead of raising a message box.
void CTextStyleDialog::Save(CDataExchange* dx) {
  QComboBox* font = FontCombo();
  QComboBox* size = SizeCombo();
  if (!font || !size) return;
  if (font->currentIndex() >= 0) {
    const std::string face = Cp1253_FromQString(font->currentText());
    // Back to the one-based number that Load and the sample expect.
    m_style->font = static_cast<int16_t>(Font_FindByName(face.c_str()) + 1);
  }
  for (unsigned id : {kIdBold, kIdItalic, kIdUnderline}) {
    QCheckBox* box = StyleBox(id);
    // An indeterminate box writes nothing; it does not put 0 back into the record.
    if (!box || box->checkState() == Qt::PartiallyChecked) continue;
    TextStyle_Put(m_style, FieldOf(id), box->checkState() == Qt::Checked ? kStyleOn : kStyleOff);
  }
  const QString text = size->currentText().left(kSizeTextLimit);
  if (text.isEmpty()) return;
  float value = 0;
  if (GetFloatField(kIdSize, &value, dx)) m_style->pointSize = static_cast<int16_t>(value);
}

const TextStyle& CTextStyleDialog::SampleStyle() {
  Save(nullptr);
  return *m_style;
}

// Only schedules the painting. The save happens later, when the widgets paint and ask for
// SampleStyle.
void CTextStyleDialog::RepaintSample() {
  for (unsigned id : {kIdSample, kIdSwatch})
    if (QWidget* w = GetDlgItemWidget(id)) w->update();
}

void CTextStyleDialog::OnEditUpdateSize() {
  if (m_inSizeUpdate) return;
  QComboBox* size = SizeCombo();
  if (!size) return;
  const QString text = size->lineEdit()->text();
  int n = 0;
  while (n < text.size() && text[n] >= QLatin1Char('0') && text[n] <= QLatin1Char('9')) ++n;
  // n counts the leading digits: "12pt" gives 2 and is cut to "12", "a12" gives 0 and is emptied.
  // A text of digits alone is left untouched, which also keeps the cursor in place.
  if (n == text.size()) return;
  m_inSizeUpdate = true;
  size->lineEdit()->setText(text.left(n));
  m_inSizeUpdate = false;
}

// The record's field decides the cycle, not the box: once it is 1 or more the box only toggles
// between on and off, otherwise the indeterminate state is part of the round.
void CTextStyleDialog::OnStyleCheck(unsigned id) {
  QCheckBox* box = StyleBox(id);
  if (!box) return;
  const Qt::CheckState s = box->checkState();
  if (TextStyle_Get(m_style, FieldOf(id)) >= 1) {
    box->setCheckState(s == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
  } else {
    box->setCheckState(s == Qt::Unchecked ? Qt::Checked
                       : s == Qt::Checked ? Qt::PartiallyChecked
                                          : Qt::Unchecked);
  }
  RepaintSample();
}

void CTextStyleDialog::ApplyColor(uint32_t colour) {
  // Only the colour channels of this blank style are filled before it is laid over the record.
  TextStyle change{};
  const ColorRef c = colour;
  Win_ColorToStyleChannels(&c, &change.red, &change.green, &change.blue);
  TextStyle_Overlay(m_style, &change);
  RepaintSample();
}

void CTextStyleDialog::OnColorButton() {
  uint32_t chosen = 0;
  if (Palette_TrackColorPopup(GetDlgItemWidget(kIdColor), m_style, false, &chosen))
    ApplyColor(chosen);
}

void CTextStyleDialog::OnCustomColor() {
  uint32_t chosen = 0;
  if (MainFrame_ChooseTextColor(m_style, &chosen)) ApplyColor(chosen);
}

// The record may have changed even when this returns 0, since painting saves into it. Without a
// visible main window DoModal gives IDOK at once, so the result is 1 with no dialog shown.
int32_t TextStyleDialog_Run(void* record, int32_t helpTopic) {
  CTextStyleDialog dialog(static_cast<TextStyle*>(record));
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}
