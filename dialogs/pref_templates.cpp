/*
 * Lays out the tabs of the Preferences sheet as constant tables and hands them out by page type.
 * Each table row gives a control's id, kind, style, position, size and caption, and a template
 * joins one table with the page's size, face and title. The order of the templates is the link to
 * the sheet's controller, since a page type is used directly as an index. Control ids are unique
 * within a page and not across pages: 1280 is a list on both the Export and the System page, and
 * 1159 is a check box on three pages, so code must know the page before it reads an id.
 */
#include "dialogs/pref_templates.h"

#include <iterator>

namespace {

// One-letter names keep the table columns aligned. Each row that has this style also has the tab
// stop, so neighbouring check boxes start groups of their own and are not tied together as one
// set.
constexpr uint32_t G = kDlgStyleGroup;
// Rows for controls the user operates carry this, captions do not. The slider's row, 1166, has it
// although its kind is static, because the keyboard must be able to reach it.
constexpr uint32_t T = kDlgStyleTabStop;
// The six templates share this face and the 8 beside it, so a change here alters all tabs
// together.
constexpr const char* kFace = "Sans Serif";
// The group boxes reach furthest right: 7 + 316 = 323, which leaves the same margin of 7 that they
// have on the left. A wider row needs a wider page for all six templates.
constexpr int16_t kPageWidth = 330;
// The lowest control is the System page's reset button, at 128 + 14 = 142, which leaves 10 below
// it. The scope boxes end at 139 on the three pages that have them, at one common position, so
// they stay put when the tab changes.
constexpr int16_t kPageHeight = 152;

// clang-format off
// Units: a unit and a precision per kind of value; the scope boxes.
const DlgControl kUnitControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   316, 84,  "Μονάδες και ακρίβεια"},
    {0xFFFF, kDlgStatic,       0,     74,  16,  80,  10,  "Μονάδα"},
    {0xFFFF, kDlgStatic,       0,     158, 16,  100, 10,  "Ακρίβεια"},
    {0xFFFF, kDlgStatic,       0,     14,  30,  58,  10,  "&Απόσταση:"},
    {1110,  kDlgComboList,     G | T, 74,  28,  80,  60,  ""},
    {1108,  kDlgComboList,     G | T, 158, 28,  100, 60,  ""},
    {0xFFFF, kDlgStatic,       0,     14,  48,  58,  10,  "&Γωνία:"},
    {1111,  kDlgComboList,     G | T, 74,  46,  80,  60,  ""},
    {1112,  kDlgComboList,     G | T, 158, 46,  100, 60,  ""},
    {0xFFFF, kDlgStatic,       0,     14,  66,  58,  10,  "Άλλες &τιμές:"},
    {1115,  kDlgComboList,     G | T, 158, 64,  100, 60,  ""},
    {0xFFFF, kDlgStatic,       0,     7,   130, 60,  10,  "Εφαρμογή σε:"},
    {1263,  kDlgCheckBox,      G | T, 70,  129, 90,  10,  "Τρέχον σχέδιο"},
    {1264,  kDlgCheckBox,      G | T, 165, 129, 90,  10,  "Νέα σχέδια"},
};

// Colour: a swatch per colour class, automatic colour updates, trace fading.
const DlgControl kColorControls[] = {
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   316, 76,  "Χρώματα αντικειμένων"},
    {0xFFFF, kDlgStatic,       0,     14,  17,  66,  10,  "Σημεία"},
    {1008,  kDlgOwnerDraw,     G | T, 84,  15,  56,  12,  ""},
    {0xFFFF, kDlgStatic,       0,     14,  33,  66,  10,  "Ευθείες"},
    {1009,  kDlgOwnerDraw,     G | T, 84,  31,  56,  12,  ""},
    {0xFFFF, kDlgStatic,       0,     14,  49,  66,  10,  "Κύκλοι"},
    {1010,  kDlgOwnerDraw,     G | T, 84,  47,  56,  12,  ""},
    {0xFFFF, kDlgStatic,       0,     14,  65,  66,  10,  "Εσωτερικά"},
    {1011,  kDlgOwnerDraw,     G | T, 84,  63,  56,  12,  ""},
    {0xFFFF, kDlgStatic,       0,     170, 17,  66,  10,  "Γραφ. παραστ."},
    {1012,  kDlgOwnerDraw,     G | T, 254, 15,  56,  12,  ""},
    {0xFFFF, kDlgStatic,       0,     170, 33,  66,  10,  "Γεωμ. τόποι"},
    {1013,  kDlgOwnerDraw,     G | T, 254, 31,  56,  12,  ""},
    {0xFFFF, kDlgStatic,       0,     170, 49,  66,  10,  "Επιλογή"},
    {1014,  kDlgOwnerDraw,     G | T, 254, 47,  56,  12,  ""},
    {0xFFFF, kDlgStatic,       0,     170, 65,  66,  10,  "Φόντο"},
    {1015,  kDlgOwnerDraw,     G | T, 254, 63,  56,  12,  ""},
    {1261,  kDlgCheckBox,      G | T, 7,   86,  258, 10,  "&Αυτόματη ενημέρωση χρωμάτων"},
    {1159,  kDlgCheckBox,      G | T, 7,   104, 100, 10,  "&Σβήσιμο ιχνών"},
    {0xFFFF, kDlgStatic,       0,     116, 104, 30,  10,  "αργά"},
    {1166,  kDlgStatic,        G | T, 146, 102, 130, 14,  ""},
    {0xFFFF, kDlgStatic,       0,     280, 104, 40,  10,  "γρήγορα"},
    {0xFFFF, kDlgStatic,       0,     7,   130, 60,  10,  "Εφαρμογή σε:"},
    {1263,  kDlgCheckBox,      G | T, 70,  129, 90,  10,  "Τρέχον σχέδιο"},
    {1264,  kDlgCheckBox,      G | T, 165, 129, 90,  10,  "Νέα σχέδια"},
};

// Text: automatic labels and the text palette.
const DlgControl kTextControls[] = {
    {1105,  kDlgCheckBox,      G | T, 7,   10,  258, 10,  "Αυτόματη ετικέτα στα &μετρημένα αντικείμενα"},
    {1106,  kDlgCheckBox,      G | T, 7,   28,  258, 10,  "Αυτόματη ετικέτα σε όλα τα νέα &σημεία"},
    {1159,  kDlgCheckBox,      G | T, 7,   46,  258, 10,  "Εμφάνιση της &παλέτας κειμένου κατά την επεξεργασία"},
    {0xFFFF, kDlgStatic,       0,     7,   130, 60,  10,  "Εφαρμογή σε:"},
    {1263,  kDlgCheckBox,      G | T, 70,  129, 90,  10,  "Τρέχον σχέδιο"},
    {1264,  kDlgCheckBox,      G | T, 165, 129, 90,  10,  "Νέα σχέδια"},
};

// Export: arrowheads, the export quality and the clipboard picture's scale.
const DlgControl kExportControls[] = {
    {1159,  kDlgCheckBox,      G | T, 7,   10,  258, 10,  "&Βέλη στα άκρα ευθειών και ημιευθειών"},
    {0xFFFF, kDlgStatic,       0,     7,   32,  130, 10,  "&Ποιότητα εξαγωγής:"},
    {1279,  kDlgComboList,     G | T, 140, 30,  60,  60,  ""},
    {0xFFFF, kDlgStatic,       0,     7,   52,  130, 10,  "&Κλίμακα εικόνας στο πρόχειρο:"},
    {1280,  kDlgComboList,     G | T, 140, 50,  60,  60,  ""},
};

// Sampling: the samples of new loci and plots and the upper bounds.
const DlgControl kSampleControls[] = {
    {0xFFFF, kDlgStatic,       0,     7,   12,  160, 10,  "Δείγματα νέου &γεωμετρικού τόπου:"},
    {1256,  kDlgEdit,          G | T, 170, 10,  60,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     7,   32,  160, 10,  "Δείγματα νέας γραφικής &παράστασης:"},
    {1257,  kDlgEdit,          G | T, 170, 30,  60,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     7,   52,  160, 10,  "&Μέγιστος αριθμός δειγμάτων:"},
    {1258,  kDlgEdit,          G | T, 170, 50,  60,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     7,   72,  160, 10,  "Μέγιστος αριθμός &εικόνων επανάληψης:"},
    {1259,  kDlgEdit,          G | T, 170, 70,  60,  13,  ""},
};

// System: animation speed, screen resolution, the symbol font, smooth
// graphics, the colour menu and Reset all.
const DlgControl kSystemControls[] = {
    {0xFFFF, kDlgStatic,       0,     7,   12,  96,  10,  "Κανονική &ταχύτητα:"},
    {1252,  kDlgEdit,          G | T, 106, 10,  50,  13,  ""},
    {1254,  kDlgStatic,        0,     160, 12,  105, 10,  ""},
    {1378,  kDlgStatic,        0,     7,   30,  96,  10,  "&Ανάλυση οθόνης:"},
    {1253,  kDlgEdit,          G | T, 106, 28,  50,  13,  ""},
    {1255,  kDlgStatic,        0,     160, 30,  105, 10,  ""},
    {1377,  kDlgStatic,        0,     7,   48,  96,  10,  "&Γραμματοσειρά συμβόλων:"},
    {1280,  kDlgComboList,     G | T, 106, 46,  120, 80,  ""},
    {1375,  kDlgStatic,        0,     7,   66,  96,  10,  "&Ομαλά γραφικά:"},
    {1281,  kDlgComboList,     G | T, 106, 64,  150, 60,  ""},
    {1262,  kDlgPushButton,    G | T, 7,   108, 150, 14,  "Επεξεργασία του &Μενού χρωμάτων..."},
    {1260,  kDlgPushButton,    G | T, 7,   128, 150, 14,  "&Επαναφορά όλων των προτιμήσεων"},
};
// clang-format on

constexpr int32_t Count(const auto& controls) {
  // The parameter is a reference, so the array keeps its extent and a row added to a table is
  // counted by itself; the Text table, for instance, gives 6. The cast keeps the count signed, as
  // the range check below compares it with a signed page type.
  return static_cast<int32_t>(std::size(controls));
}

// In page-type order.
const DlgTemplate kPrefTemplates[] = {
    {kPrefTemplateUnits, 0, kPageWidth, kPageHeight, kFace, 8, "Μονάδες", kUnitControls,
     Count(kUnitControls)},
    {kPrefTemplateColor, 0, kPageWidth, kPageHeight, kFace, 8, "Χρώμα", kColorControls,
     Count(kColorControls)},
    {kPrefTemplateText, 0, kPageWidth, kPageHeight, kFace, 8, "Κείμενο", kTextControls,
     Count(kTextControls)},
    {kPrefTemplateExport, 0, kPageWidth, kPageHeight, kFace, 8, "Εξαγωγή", kExportControls,
     Count(kExportControls)},
    {kPrefTemplateSample, 0, kPageWidth, kPageHeight, kFace, 8, "Δειγματοληψία", kSampleControls,
     Count(kSampleControls)},
    {kPrefTemplateSystem, 0, kPageWidth, kPageHeight, kFace, 8, "Σύστημα", kSystemControls,
     Count(kSystemControls)},
};

}  // namespace

// The lookup goes by position and not by template id: type 0 gives Units with id 175, type 3 gives
// Export with id 239. Reordering the array would therefore put the wrong controls on a tab. The
// result points into a constant table that lasts as long as the program, so a caller neither frees
// nor changes it.
const DlgTemplate* Pref_PageTemplate(int32_t pageType) {
  // With six templates, -1 and 6 both give null, so a caller with an unknown type has to test the
  // result.
  if (pageType < 0 || pageType >= Count(kPrefTemplates)) return nullptr;
  return &kPrefTemplates[pageType];
}
