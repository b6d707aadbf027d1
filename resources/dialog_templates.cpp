// The dialog templates. Controls that stand "in the same place" overlap on
// purpose: the dialog shows one of them at a time.
#include "resources/dialog_templates.h"

#include <iterator>

namespace {

constexpr uint32_t G = kDlgStyleGroup;
constexpr uint32_t T = kDlgStyleTabStop;
constexpr const char* kFace = "Sans Serif";

// The alert box: the message grows the box; OK and Yes share the right-hand
// place, No and Cancel the middle, Help the left.
// clang-format off
const DlgControl kAlertControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1077,  kDlgStatic,        G,     8,   8,   204, 34,  "Το μήνυμα πηγαίνει εδώ"},
    {1,     kDlgDefPushButton, G | T, 166, 50,  48,  14,  "&OK"},
    {6,     kDlgPushButton,    T,     166, 50,  48,  14,  "Να&ι"},
    {7,     kDlgPushButton,    T,     62,  50,  48,  14,  "&Όχι"},
    {2,     kDlgPushButton,    T,     114, 50,  48,  14,  "&Άκυρο"},
    {57670, kDlgPushButton,    T,     8,   50,  48,  14,  "&Βοήθεια"},
};

// The progress window: the bar on top, Cancel under it; without Cancel the
// window loses the button's row.
const DlgControl kProgressControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1205,  kDlgProgressBar,   0,     8,   7,   184, 10,  ""},
    {2,     kDlgPushButton,    G | T, 75,  22,  50,  14,  "Άκυρο"},
};

// Translate: the form on top, then an upper and a lower box whose captions,
// radios, edits and displays change with the form. Controls of one box
// that belong to different forms stand in the same place.
const DlgControl kTranslateControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   236, 30,  "Διάνυσμα μεταφοράς:"},
    {1016,  kDlgAutoRadio,     G | T, 14,  17,  60,  10,  "Πολικό"},
    {1017,  kDlgAutoRadio,     0,     80,  17,  64,  10,  "Ορθογώνιο"},
    {1018,  kDlgAutoRadio,     0,     150, 17,  66,  10,  "Επιλεγμένο"},
    {1055,  kDlgGroupBox,      0,     7,   38,  236, 44,  "Οριζόντια:"},
    {1056,  kDlgGroupBox,      0,     7,   38,  236, 44,  "Κατά:"},
    {1053,  kDlgGroupBox,      0,     7,   38,  236, 44,  "Από:"},
    {1041,  kDlgAutoRadio,     G | T, 14,  51,  92,  10,  "&Σταθερή απόσταση"},
    {1042,  kDlgAutoRadio,     0,     14,  65,  92,  10,  "&Επιλεγμένη απόσταση"},
    {1019,  kDlgEdit,          G | T, 110, 49,  52,  13,  ""},
    {1045,  kDlgStatic,        0,     166, 51,  74,  10,  ""},
    {1023,  kDlgOwnerDraw,     0,     110, 64,  126, 13,  "Επιλεγμένη απόσταση X"},
    {1029,  kDlgOwnerDraw,     0,     14,  50,  222, 26,  "Αρχή"},
    {1050,  kDlgGroupBox,      0,     7,   86,  236, 44,  "Κατακόρυφα:"},
    {1051,  kDlgGroupBox,      0,     7,   86,  236, 44,  "Με:"},
    {1054,  kDlgGroupBox,      0,     7,   86,  236, 44,  "Έως:"},
    {1043,  kDlgAutoRadio,     G | T, 14,  99,  92,  10,  "&Σταθερή απόσταση"},
    {1044,  kDlgAutoRadio,     0,     14,  113, 92,  10,  "&Επιλεγμένη απόσταση"},
    {1048,  kDlgAutoRadio,     G | T, 14,  99,  92,  10,  "&Σταθερή γωνία"},
    {1049,  kDlgAutoRadio,     0,     14,  113, 92,  10,  "&Επιλεγμένη γωνία"},
    {1030,  kDlgEdit,          G | T, 110, 97,  52,  13,  ""},
    {1046,  kDlgStatic,        0,     166, 99,  74,  10,  ""},
    {1032,  kDlgEdit,          G | T, 110, 97,  52,  13,  ""},
    {1047,  kDlgStatic,        0,     166, 99,  74,  10,  ""},
    {1031,  kDlgOwnerDraw,     0,     110, 112, 126, 13,  "Επιλεγμένη απόσταση Ψ"},
    {1033,  kDlgOwnerDraw,     0,     110, 112, 126, 13,  "Επιλεγμένη γωνία"},
    {1028,  kDlgOwnerDraw,     0,     14,  98,  222, 26,  "Τέλος"},
    {57670, kDlgPushButton,    G | T, 7,   138, 54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     133, 138, 52,  14,  "&Άκυρο"},
    {1,     kDlgDefPushButton, T,     189, 138, 54,  14,  "&Μεταφορά"},
};

// Rotate: a fixed angle in the edit, or the marked angle in the display in
// the same place; the centre below.
const DlgControl kRotateControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   196, 50,  "Περιστροφή κατά:"},
    {1030,  kDlgAutoRadio,     G | T, 14,  18,  82,  10,  "&Σταθερή γωνία"},
    {1031,  kDlgAutoRadio,     0,     14,  34,  82,  10,  "&Επιλεγμένη γωνία"},
    {1032,  kDlgEdit,          G | T, 100, 16,  52,  13,  ""},
    {1033,  kDlgStatic,        0,     100, 32,  98,  18,  ""},
    {1034,  kDlgOwnerDraw,     0,     100, 16,  98,  30,  "Επιλεγμένη γωνία"},
    {1035,  kDlgOwnerDraw,     0,     7,   58,  196, 13,  "Κέντρο"},
    {57670, kDlgPushButton,    G | T, 7,   78,  54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     93,  78,  52,  14,  "&Άκυρο"},
    {1,     kDlgDefPushButton, T,     149, 78,  54,  14,  "&Περιστροφή"},
};

// Dilate: a fixed ratio as a fraction of two edits over a bar, or the
// marked ratio in the display in the same place; the centre below.
const DlgControl kDilateControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   196, 58,  "Αυξομείωση κατά:"},
    {1036,  kDlgAutoRadio,     G | T, 14,  18,  82,  10,  "&Σταθερό λόγο"},
    {1037,  kDlgAutoRadio,     0,     14,  38,  82,  10,  "&Επιλεγμένο λόγο"},
    {1038,  kDlgEdit,          G | T, 110, 14,  52,  13,  ""},
    {1283,  kDlgOwnerDraw,     kDlgStyleDisabled, 110, 30, 52, 3, ""},
    {1042,  kDlgEdit,          G | T, 110, 36,  52,  13,  ""},
    {1039,  kDlgOwnerDraw,     0,     100, 14,  98,  35,  ""},
    {1035,  kDlgOwnerDraw,     0,     7,   66,  196, 13,  "Κέντρο"},
    {57670, kDlgPushButton,    G | T, 7,   86,  54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     93,  86,  52,  14,  "&Άκυρο"},
    {1,     kDlgDefPushButton, T,     149, 86,  54,  14,  "&Αυξομείωση"},
};

// Plot Points: the form on top, the two coordinates between parentheses
// below, Plot as the default button while both are typed.
const DlgControl kPlotPointsControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   196, 28,  "Αποτύπωση με"},
    {1139,  kDlgAutoRadio,     G | T, 14,  16,  86,  10,  "&Καρτεσιανές (x, y)"},
    {1140,  kDlgAutoRadio,     0,     110, 16,  86,  10,  "&Πολικές (r, θ)"},
    {0xFFFF, kDlgStatic,       0,     14,  42,  6,   10,  "("},
    {1141,  kDlgEdit,          G | T, 22,  40,  64,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     88,  42,  6,   10,  ","},
    {1142,  kDlgEdit,          G | T, 96,  40,  64,  13,  ""},
    {1143,  kDlgStatic,        0,     162, 42,  40,  10,  ")"},
    {57670, kDlgPushButton,    G | T, 7,   62,  54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     93,  62,  52,  14,  "&Τέλος"},
    {10,    kDlgDefPushButton, T,     149, 62,  54,  14,  "Αποτύ&πωση"},
};

// Add Table Data: one entry now, or a number of entries as the values
// change, one per interval; a note on the double-click.
const DlgControl kAddTableDataControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1266,  kDlgAutoRadio,     G | T, 10,  8,   220, 10,  "Προσθήκη μιας εγγραφής τώρα"},
    {1267,  kDlgAutoRadio,     0,     10,  25,  52,  10,  "Προσθήκη"},
    {1252,  kDlgEdit,          G | T, 64,  23,  24,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     92,  25,  156, 10,  "εγγραφών καθώς μεταβάλλονται οι τιμές"},
    {0xFFFF, kDlgStatic,       0,     22,  43,  116, 10,  "προσθέτοντας 1 εγγραφή ανά"},
    {1253,  kDlgEdit,          G | T, 140, 41,  32,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     176, 43,  72,  10,  "δευτερόλεπτο(α)"},
    {0xFFFF, kDlgStatic,       0,     10,  62,  232, 18,
     "Συντόμευση: Για προσθήκη εγγραφής, κάντε διπλό κλικ στον πίνακα."},
    {57670, kDlgPushButton,    G | T, 10,  88,  54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     130, 88,  54,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     188, 88,  54,  14,  "OK"},
};

// Remove Table Data: the last entry or all of them; a note on Shift with a
// double-click.
const DlgControl kRemoveTableDataControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1366,  kDlgAutoRadio,     G | T, 10,  8,   230, 10,  "Αφαίρεση τελευταίας εγγραφής"},
    {1367,  kDlgAutoRadio,     0,     10,  22,  230, 10,  "Αφαίρεση όλων των εγγραφών του πίνακα"},
    {0xFFFF, kDlgStatic,       0,     10,  40,  232, 26,
     "Συντόμευση: Για αφαίρεση της τελευταίας εγγραφής, κρατώντας πατημένο το πλήκτρο Shift "
     "κάντε διπλό κλικ στον πίνακα."},
    {57670, kDlgPushButton,    G | T, 10,  74,  54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     130, 74,  54,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     188, 74,  54,  14,  "OK"},
};

// Plot Table Data: the pair plotted on top, then the columns (menu buttons)
// and the coordinate form.
const DlgControl kPlotTableDataControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   206, 38,  "Αποτύπωση σημείων από τον πίνακα:"},
    {1368,  kDlgOwnerDraw,     0,     14,  16,  192, 20,  "Δείγμα"},
    {0xFFFF, kDlgGroupBox,     0,     7,   46,  206, 42,  ""},
    {0xFFFF, kDlgStatic,       0,     14,  57,  62,  10,  "Επιλογή στήλης:"},
    {1369,  kDlgPushButton,    G | T, 80,  55,  58,  14,  "x"},
    {1370,  kDlgPushButton,    T,     144, 55,  58,  14,  "y"},
    {0xFFFF, kDlgStatic,       0,     14,  73,  62,  10,  "Συντεταγμένες:"},
    {1266,  kDlgAutoRadio,     G | T, 80,  73,  60,  10,  "Καρτε&σιανές"},
    {1267,  kDlgAutoRadio,     0,     144, 73,  60,  10,  "&Πολικές"},
    {2,     kDlgPushButton,    G | T, 101, 94,  54,  14,  "&Άκυρο"},
    {1,     kDlgDefPushButton, T,     159, 94,  54,  14,  "&Αποτύπωση"},
};

// The Animation page: the targets on top, then the fields of the selected
// one. A point's speed box and a parameter's value box stand in the same
// place, as do the three notes; the page shows the ones the target offers.
const DlgControl kAnimationControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgStatic,       0,     7,   4,   258, 10,  "Προσθήκη κίνησης:"},
    {1293,  kDlgListBox,       G | T, 7,   15,  258, 42,  ""},
    {1329,  kDlgStatic,        0,     7,   64,  50,  10,  "&Κατεύθυνση:"},
    {1330,  kDlgOwnerDraw,     G | T, 60,  62,  100, 14,  "Κατεύθυνση"},
    {1133,  kDlgCheckBox,      G | T, 168, 64,  97,  10,  "Μία φορά μόνο"},
    {1328,  kDlgStatic,        0,     7,   84,  258, 20,  "Αυτό το ανεξάρτητο σημείο κινείται ελεύθερα στο επίπεδο"},
    {1331,  kDlgStatic,        0,     7,   84,  258, 20,  "Αυτό το μοναδιαίο σημείο κινείται κατά μήκος του άξονά του."},
    {1332,  kDlgStatic,        0,     7,   84,  258, 20,  "Αυτό το εξαρτημένο σημείο προσθέτει κίνηση στα γονικά του αντικείμενα."},
    {1320,  kDlgGroupBox,      0,     7,   104, 258, 30,  ""},
    {1321,  kDlgStatic,        0,     14,  117, 50,  10,  "&Ταχύτητα:"},
    {1322,  kDlgOwnerDraw,     G | T, 66,  115, 90,  14,  "Μη έγκυρο"},
    {1323,  kDlgEdit,          G | T, 162, 115, 50,  13,  ""},
    {1324,  kDlgGroupBox,      0,     7,   80,  258, 66,  "Αλλαγή τιμής"},
    {1310,  kDlgAutoRadio,     G | T, 14,  94,  70,  10,  "Συνεχώς"},
    {1311,  kDlgAutoRadio,     0,     14,  108, 70,  10,  "Ασυνεχώς"},
    {1309,  kDlgStatic,        0,     14,  94,  72,  20,  "Τυχαία εντός του πεδίου"},
    {1312,  kDlgStatic,        0,     90,  94,  28,  10,  "κατά:"},
    {1313,  kDlgEdit,          G | T, 120, 92,  52,  13,  ""},
    {1314,  kDlgStatic,        0,     176, 94,  84,  10,  "μονάδες ανά"},
    {1327,  kDlgStatic,        0,     176, 94,  84,  10,  "μονάδες ανά"},
    {1326,  kDlgStatic,        0,     90,  108, 84,  18,  "σε νέα τιμή μία φορά κάθε"},
    {1315,  kDlgEdit,          G | T, 176, 108, 40,  13,  ""},
    {1325,  kDlgStatic,        0,     220, 110, 30,  10,  "δευτ."},
    {1316,  kDlgStatic,        0,     14,  130, 30,  10,  "Πεδίο:"},
    {1317,  kDlgEdit,          G | T, 46,  128, 60,  13,  ""},
    {1318,  kDlgStatic,        0,     112, 130, 20,  10,  "έως"},
    {1319,  kDlgEdit,          G | T, 134, 128, 60,  13,  ""},
};
// The action-button pages of the Properties sheet. On the Link page the
// one-page note stands in the page button's place; on the Presentation page
// the end and the pause groups stand in the same place.
const DlgControl kPropHideShowControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   258, 58,  "Ενέργεια:"},
    {1266,  kDlgAutoRadio,     G | T, 14,  17,  244, 10,  "Εμφάνι&ση αντικειμένων πάντα"},
    {1267,  kDlgAutoRadio,     0,     14,  31,  244, 10,  "Απόκρυ&ψη αντικειμένων πάντα"},
    {1268,  kDlgAutoRadio,     0,     14,  45,  244, 10,  "&Εναλλαγή απόκρυψης και εμφάνισης"},
    {1129,  kDlgCheckBox,      G | T, 7,   72,  258, 10,  "Επιλογή των &αντικειμένων μετά την εμφάνισή τους"},
    {1159,  kDlgCheckBox,      G | T, 7,   88,  258, 10,  "&Σταδιακή εμφάνιση ή απόκρυψη των αντικειμένων"},
};
const DlgControl kPropMoveControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   120, 34,  "Ταχύτητα"},
    {1130,  kDlgComboList,     G | T, 14,  17,  106, 80,  ""},
    {0xFFFF, kDlgStatic,       0,     7,   48,  258, 18,  "Αν το σημείο προορισμού κινηθεί μετά την έναρξη της μετακίνησης:"},
    {1266,  kDlgAutoRadio,     G | T, 14,  70,  244, 10,  "&Παρακολούθηση του κινούμενου προορισμού"},
    {1267,  kDlgAutoRadio,     0,     14,  84,  244, 10,  "&Κίνηση προς τον αρχικό προορισμό"},
};
const DlgControl kPropScrollControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   258, 44,  "Κύλιση σημείου προς το: "},
    {1145,  kDlgAutoRadio,     G | T, 14,  17,  244, 10,  "&Πάνω αριστερό τμήμα του παραθύρου"},
    {1146,  kDlgAutoRadio,     0,     14,  31,  244, 10,  "&Κέντρο του παραθύρου"},
};
const DlgControl kPropLinkControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   258, 92,  "Σύνδεση με:"},
    {1203,  kDlgAutoRadio,     G | T, 14,  19,  50,  10,  "&Σελίδα:"},
    {1212,  kDlgStatic,        0,     66,  19,  192, 10,  "Το έγγραφο αυτό έχει μόνο μία σελίδα."},
    {1213,  kDlgOwnerDraw,     G | T, 66,  17,  140, 14,  "Σελίδα"},
    {1364,  kDlgStatic,        0,     26,  39,  90,  10,  "το &Κουμπί ενεργειών:"},
    {1214,  kDlgOwnerDraw,     G | T, 118, 37,  140, 14,  "(Κανένα)"},
    {1204,  kDlgAutoRadio,     G | T, 14,  60,  50,  10,  "&URL"},
    {1153,  kDlgEdit,          G | T, 26,  74,  232, 13,  ""},
};
const DlgControl kPropPresentControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   120, 44,  "Παρουσίαση ενεργειών"},
    {1305,  kDlgAutoRadio,     G | T, 14,  17,  106, 10,  "Ταυτόχρονα"},
    {1306,  kDlgAutoRadio,     0,     14,  31,  106, 10,  "Διαδοχικά"},
    {0xFFFF, kDlgGroupBox,     0,     134, 4,   131, 58,  "Πριν την έναρξη"},
    {1160,  kDlgCheckBox,      G | T, 141, 17,  118, 10,  "Αναίρεση επιλεγμένων"},
    {1159,  kDlgCheckBox,      G | T, 141, 31,  118, 10,  "Διακοπή κινήσεων"},
    {1161,  kDlgCheckBox,      G | T, 141, 45,  118, 10,  "Διαγραφή ιχνών"},
    {1335,  kDlgGroupBox,      0,     7,   68,  258, 62,  "Τέλος μετά από"},
    {1266,  kDlgAutoRadio,     G | T, 14,  81,  160, 10,  "Τέλος τελευταίας ενέργειας"},
    {1267,  kDlgAutoRadio,     0,     14,  95,  160, 10,  "Τέλος πρώτης ενέργειας"},
    {1268,  kDlgAutoRadio,     0,     14,  109, 70,  10,  "Πάροδο χρόνου"},
    {1252,  kDlgEdit,          G | T, 88,  107, 50,  13,  ""},
    {1336,  kDlgStatic,        0,     142, 109, 30,  10,  "δευτ."},
    {1333,  kDlgGroupBox,      0,     7,   68,  258, 34,  "Παύση μεταξύ ενεργειών"},
    {1253,  kDlgEdit,          G | T, 14,  81,  50,  13,  ""},
    {1334,  kDlgStatic,        0,     68,  83,  30,  10,  "δευτ."},
    {1337,  kDlgStatic,        0,     7,   136, 258, 10,  "Αυτό το κουμπί παρουσιάζει μία μόνο ενέργεια"},
};
// The Properties sheet's Object page: what the object is, its parents and
// children as menus, and whether it is hidden or selectable.
const DlgControl kPropObjectControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   258, 88,  ""},
    {1071,  kDlgStatic,        0,     14,  16,  244, 44,  ""},
    {1015,  kDlgOwnerDraw,     G | T, 14,  68,  114, 14,  "&Γονικά"},
    {1016,  kDlgOwnerDraw,     G | T, 144, 68,  114, 14,  "&Θυγατρικά"},
    {1066,  kDlgCheckBox,      G | T, 14,  102, 200, 10,  "&Κρυφό"},
    {1159,  kDlgCheckBox,      G | T, 14,  118, 200, 10,  "&Επιλέξιμο με το βέλος"},
};
// The Label page: the label's text, whether it shows, its use in custom
// tools and its style.
const DlgControl kPropLabelControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   258, 34,  "&Ετικέτα"},
    {1064,  kDlgEdit,          G | T, 14,  17,  244, 13,  ""},
    {1065,  kDlgCheckBox,      G | T, 7,   48,  258, 10,  "&Εμφάνιση ετικέτας"},
    {1100,  kDlgCheckBox,      G | T, 7,   64,  258, 10,  ""},
    {1067,  kDlgPushButton,    G | T, 7,   84,  64,  14,  "Σ&τυλ..."},
};
// The Value page: the precision, the caption's form and a parameter's
// value with its unit.
const DlgControl kPropValueControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   120, 34,  "&Ακρίβεια"},
    {1078,  kDlgComboList,     G | T, 14,  17,  106, 80,  ""},
    {0xFFFF, kDlgGroupBox,     0,     134, 4,   131, 56,  "Προβολή με"},
    {1266,  kDlgAutoRadio,     G | T, 141, 17,  118, 10,  "&Αρχικό όνομα"},
    {1267,  kDlgAutoRadio,     0,     141, 31,  118, 10,  "&Κανένα όνομα"},
    {1268,  kDlgAutoRadio,     0,     141, 45,  118, 10,  "&Τρέχουσα ετικέτα"},
    {1290,  kDlgGroupBox,      0,     7,   68,  258, 34,  "Παράμετρος"},
    {1291,  kDlgStatic,        0,     14,  83,  30,  10,  "Τιμή:"},
    {1252,  kDlgEdit,          G | T, 46,  81,  100, 13,  ""},
    {1289,  kDlgStatic,        0,     152, 83,  100, 10,  ""},
};
// The Plot page of a function plot: the domain, its variable between the
// two ends, then the samples and the look.
const DlgControl kPropFunctionPlotControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1284,  kDlgGroupBox,      0,     7,   4,   258, 36,  ""},
    {1126,  kDlgEdit,          G | T, 14,  18,  80,  13,  ""},
    {1285,  kDlgOwnerDraw,     0,     98,  16,  76,  17,  "<= x <="},
    {1127,  kDlgEdit,          G | T, 178, 18,  80,  13,  ""},
    {0xFFFF, kDlgGroupBox,     0,     7,   48,  258, 50,  "Γραφική παράσταση"},
    {0xFFFF, kDlgStatic,       0,     14,  63,  44,  10,  "&Δείγματα"},
    {1075,  kDlgEdit,          G | T, 60,  61,  60,  13,  ""},
    {1073,  kDlgAutoRadio,     G | T, 14,  81,  100, 10,  "&Συνεχής"},
    {1074,  kDlgAutoRadio,     0,     120, 81,  100, 10,  "&Ασυνεχής"},
};
// The Plot page of a locus: the samples and the look.
const DlgControl kPropLocusControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgStatic,       0,     7,   9,   90,  10,  "&Αριθμός δειγμάτων:"},
    {1075,  kDlgEdit,          G | T, 100, 7,   60,  13,  ""},
    {1144,  kDlgGroupBox,      0,     7,   28,  258, 44,  "Τύπος προβολής"},
    {1073,  kDlgAutoRadio,     G | T, 14,  41,  120, 10,  "&Συνεχής"},
    {1074,  kDlgAutoRadio,     0,     14,  55,  120, 10,  "&Ασυνεχής"},
};
// The Iteration page: the depth, how the iterations show, and where the
// points on objects go.
const DlgControl kPropIterationControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   258, 32,  "Πλήθος επαναλήψεων:"},
    {1281,  kDlgEdit,          G | T, 14,  17,  60,  13,  ""},
    {0xFFFF, kDlgGroupBox,     0,     7,   40,  258, 40,  "Προβολή ως"},
    {1266,  kDlgAutoRadio,     G | T, 14,  52,  244, 10,  "Πλήρης &τροχιά (όλες οι επαναλήψεις)"},
    {1267,  kDlgAutoRadio,     0,     14,  65,  244, 10,  "&Μόνο η τελική επανάληψη"},
    {1296,  kDlgGroupBox,      0,     7,   84,  258, 62,
     "Μετακίνηση σημείων επανάληψης πάνω σε αντικείμενα:"},
    {1294,  kDlgAutoRadio,     G | T, 14,  96,  244, 10,  "Προς τις ίδιες θέσεις ως προς το αρχικό"},
    {1295,  kDlgAutoRadio,     0,     14,  109, 244, 10,
     "Προς τυχαίες θέσεις πάνω στις διαδρομές επανάληψης"},
    {1297,  kDlgPushButton,    G | T, 14,  126, 110, 14,  "Λήψη τυχαίας θέσης τώρα"},
};
// The Parameter page: how new animations change the value, over which
// range, and the keyboard's step.
const DlgControl kPropParameterControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   258, 74,  "Νέα κινούμενα γραφικά"},
    {0xFFFF, kDlgStatic,       0,     14,  18,  40,  10,  "Μεταβολή:"},
    {1266,  kDlgAutoRadio,     G | T, 58,  17,  60,  10,  "Συνεχώς"},
    {1267,  kDlgAutoRadio,     0,     122, 17,  60,  10,  "Ασυνεχώς"},
    {0xFFFF, kDlgStatic,       0,     14,  37,  20,  10,  "Κατά"},
    {1307,  kDlgEdit,          G | T, 36,  35,  50,  13,  ""},
    {1308,  kDlgStatic,        0,     90,  37,  56,  10,  ""},
    {1257,  kDlgEdit,          G | T, 148, 35,  50,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     202, 37,  30,  10,  "δευτ."},
    {0xFFFF, kDlgStatic,       0,     14,  58,  30,  10,  "Πεδίο:"},
    {1253,  kDlgEdit,          G | T, 46,  56,  60,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     112, 58,  20,  10,  "έως"},
    {1254,  kDlgEdit,          G | T, 134, 56,  60,  13,  ""},
    {0xFFFF, kDlgGroupBox,     0,     7,   84,  258, 30,  ""},
    {0xFFFF, kDlgStatic,       0,     14,  97,  130, 10,  "Μεταβολή με (+/-) πληκτρολογίου:"},
    {1258,  kDlgEdit,          G | T, 146, 95,  50,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     200, 97,  40,  10,  "μονάδες"},
};
// The Table page: whether the last row follows the values.
const DlgControl kPropTableControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1159,  kDlgCheckBox,      G | T, 7,   8,   258, 10,
     "Παρακολούθηση μεταβαλλόμενων τιμών στην τελευταία σειρά"},
};
// The Iterate dialog: the map table on top, the prompt, the two menu
// buttons, then Help, Cancel and Iterate.
const DlgControl kIterateControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1302,  kDlgOwnerDraw,     0,     7,   7,   226, 74,  "Πεδία αντ-παρ"},
    {1304,  kDlgGroupBox,      0,     7,   84,  226, 30,  ""},
    {1298,  kDlgStatic,        0,     13,  93,  214, 18,  ""},
    {1300,  kDlgPushButton,    G | T, 42,  120, 74,  14,  "&Προβολή"},
    {1299,  kDlgPushButton,    T,     124, 120, 74,  14,  "&Δομή"},
    {57670, kDlgPushButton,    G | T, 7,   142, 54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     121, 142, 54,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     179, 142, 54,  14,  "Επανάληψη"},
};

// Label Multiple Objects: the first label, the example of the labels it
// gives, the check box, then Help, Cancel and OK.
const DlgControl kLabelObjectsControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgStatic,       0,     7,   9,   56,  10,  "Πρώτη ετικέτα:"},
    {1252,  kDlgEdit,          G | T, 64,  7,   163, 13,  ""},
    {0xFFFF, kDlgGroupBox,     0,     7,   26,  220, 36,  ""},
    {1379,  kDlgOwnerDraw,     0,     13,  35,  208, 22,  "Παράδειγμα"},
    {1159,  kDlgCheckBox,      G | T, 7,   68,  220, 10,  "Εμφάνιση ετικετών για όλα τα επιλεγμένα αντικείμενα"},
    {57670, kDlgPushButton,    G | T, 7,   86,  54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     115, 86,  54,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     173, 86,  54,  14,  "OK"},
};

// The calculator: the preview on top, the token strip under it, the four
// menu buttons in two rows, the keypad (digits in three rows of three, "0", the point
// and the variable below them, the operators and the parentheses on the
// right), then Help, Cancel and OK.
const DlgControl kCalculatorControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1358,  kDlgGroupBox,      0,     4,   2,   204, 52,  ""},
    {1352,  kDlgOwnerDraw,     0,     8,   10,  196, 40,  "MFS"},
    {1363,  kDlgStatic,        0,     8,   10,  196, 40,  ""},
    {1360,  kDlgGroupBox,      0,     4,   54,  204, 36,  ""},
    {1155,  kDlgOwnerDraw,     G | T, 8,   61,  196, 25,  ""},
    {4,     kDlgPushButton,    G | T, 4,   94,  101, 14,  "&Τιμές"},
    {5,     kDlgPushButton,    T,     107, 94,  101, 14,  "&Συναρτήσεις"},
    {6,     kDlgPushButton,    T,     4,   110, 101, 14,  "&Μονάδες"},
    {7,     kDlgPushButton,    T,     107, 110, 101, 14,  "Ε&ξίσωση"},
    {1087,  kDlgPushButton,    G,     15,  129, 34,  16,  "7"},
    {1088,  kDlgPushButton,    0,     52,  129, 34,  16,  "8"},
    {1089,  kDlgPushButton,    0,     89,  129, 34,  16,  "9"},
    {1096,  kDlgPushButton,    0,     126, 129, 34,  16,  "/"},
    {1098,  kDlgPushButton,    0,     163, 129, 34,  16,  "+/-"},
    {1084,  kDlgPushButton,    0,     15,  147, 34,  16,  "4"},
    {1085,  kDlgPushButton,    0,     52,  147, 34,  16,  "5"},
    {1086,  kDlgPushButton,    0,     89,  147, 34,  16,  "6"},
    {1095,  kDlgPushButton,    0,     126, 147, 34,  16,  "*"},
    {1091,  kDlgPushButton,    0,     163, 147, 34,  16,  "("},
    {1081,  kDlgPushButton,    0,     15,  165, 34,  16,  "1"},
    {1082,  kDlgPushButton,    0,     52,  165, 34,  16,  "2"},
    {1083,  kDlgPushButton,    0,     89,  165, 34,  16,  "3"},
    {1094,  kDlgPushButton,    0,     126, 165, 34,  16,  "-"},
    {1092,  kDlgPushButton,    0,     163, 165, 34,  16,  ")"},
    {1080,  kDlgPushButton,    0,     15,  183, 34,  16,  "0"},
    {1090,  kDlgPushButton,    0,     52,  183, 34,  16,  "."},
    {1099,  kDlgPushButton,    0,     89,  183, 34,  16,  "&x"},
    {1093,  kDlgPushButton,    0,     126, 183, 34,  16,  "+"},
    {1097,  kDlgPushButton,    0,     163, 183, 34,  16,  "^"},
    {57670, kDlgPushButton,    G | T, 4,   206, 60,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     80,  206, 60,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     148, 206, 60,  14,  "OK"},
};

// Text Style: the font and its size, the three styles and the colour in
// the upper box, the sample in the lower one.
const DlgControl kTextStyleControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgGroupBox,     0,     7,   4,   186, 62,  ""},
    {1121,  kDlgComboList,     G | T, 14,  14,  118, 80,  ""},
    {1122,  kDlgComboList,     G | T, 138, 14,  48,  80,  ""},
    {1123,  kDlgCheckBox,      G | T, 14,  32,  52,  10,  "&Έντονα"},
    {1124,  kDlgCheckBox,      T,     70,  32,  52,  10,  "&Πλάγια"},
    {1125,  kDlgCheckBox,      T,     126, 32,  62,  10,  "&Υπογράμμιση"},
    {0xFFFF, kDlgStatic,       0,     14,  49,  30,  10,  "Χρώμα:"},
    {1248,  kDlgPushButton,    G | T, 46,  46,  12,  14,  ""},
    {1249,  kDlgOwnerDraw,     T,     58,  46,  22,  14,  ""},
    {0xFFFF, kDlgGroupBox,     0,     7,   70,  186, 30,  ""},
    {1265,  kDlgOwnerDraw,     kDlgStyleDisabled, 14, 78, 172, 18, ""},
    {57670, kDlgPushButton,    G | T | kDlgStyleHidden, 7, 106, 50, 14, "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     89,  106, 50,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     143, 106, 50,  14,  "OK"},
};

// The Parameter dialog: the name, "=" and the value with its unit on one
// row, the unit choice below (hidden when a parameter is edited: the dialog
// then loses the group's height).
const DlgControl kParameterControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgStatic,       0,     7,   6,   80,  10,  "Όνομα"},
    {1255,  kDlgEdit,          G | T, 7,   17,  80,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     90,  19,  8,   10,  "="},
    {0xFFFF, kDlgStatic,       0,     100, 6,   64,  10,  "Τιμή"},
    {1252,  kDlgEdit,          G | T, 100, 17,  64,  13,  ""},
    {1306,  kDlgStatic,        0,     167, 19,  64,  10,  ""},
    {1305,  kDlgGroupBox,      0,     7,   36,  224, 26,  "Μονάδες"},
    {1266,  kDlgAutoRadio,     G | T, 14,  48,  50,  10,  "καμία"},
    {1267,  kDlgAutoRadio,     0,     68,  48,  60,  10,  ""},
    {1268,  kDlgAutoRadio,     0,     132, 48,  94,  10,  ""},
    {57670, kDlgPushButton,    G | T, 7,   70,  54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     121, 70,  52,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     177, 70,  54,  14,  "OK"},
};

// Parametric Color of one value: the form, the range, and for each
// repetition mode its radio over a colour ramp, the range's start and end
// labelled under the ramp's marks.
const DlgControl kParamColorControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1224,  kDlgStatic,        0,     7,   6,   120, 10,  "Προβολή αντικειμένου:"},
    {1223,  kDlgStatic,        0,     7,   6,   120, 10,  "Προβολή αντικειμένων:"},
    {1168,  kDlgAutoRadio,     G | T, 14,  18,  70,  10,  "&Έγχρωμα"},
    {1169,  kDlgAutoRadio,     0,     90,  18,  80,  10,  "&Γκρι κλίμακα"},
    {0xFFFF, kDlgGroupBox,     0,     7,   32,  236, 30,  "Εύρος παραμέτρων"},
    {0xFFFF, kDlgStatic,       0,     14,  46,  22,  10,  "&Από:"},
    {1154,  kDlgEdit,          G | T, 38,  44,  64,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     112, 46,  22,  10,  "&έως:"},
    {1170,  kDlgEdit,          G | T, 136, 44,  64,  13,  ""},
    {0xFFFF, kDlgGroupBox,     0,     7,   66,  236, 122, "Περιοχή χρώματος"},
    {1171,  kDlgAutoRadio,     G | T, 14,  78,  200, 10,  "&Χωρίς επανάληψη"},
    {1218,  kDlgOwnerDraw,     0,     14,  90,  222, 12,  ""},
    {1225,  kDlgStatic,        kDlgStyleNoPrefix, 79,  103, 40,  10,  "0.0"},
    {1226,  kDlgStatic,        kDlgStyleNoPrefix, 159, 103, 40,  10,  "1.0"},
    {1172,  kDlgAutoRadio,     0,     14,  116, 200, 10,  "Επανάληψη &μονής κατεύθυνσης"},
    {1217,  kDlgOwnerDraw,     0,     14,  128, 222, 12,  ""},
    {1221,  kDlgStatic,        kDlgStyleNoPrefix, 79,  141, 40,  10,  "0.0"},
    {1222,  kDlgStatic,        kDlgStyleNoPrefix, 159, 141, 40,  10,  "1.0"},
    {1173,  kDlgAutoRadio,     0,     14,  154, 200, 10,  "Επανάληψη &αμφίδρομα"},
    {1216,  kDlgOwnerDraw,     0,     14,  166, 222, 12,  ""},
    {1219,  kDlgStatic,        kDlgStyleNoPrefix, 79,  179, 40,  10,  "0.0"},
    {1220,  kDlgStatic,        kDlgStyleNoPrefix, 159, 179, 40,  10,  "1.0"},
    {57670, kDlgPushButton,    G | T, 7,   196, 54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     133, 196, 52,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     189, 196, 54,  14,  "OK"},
};

// Parametric Color of three values: the form, the range, the repetition.
const DlgControl kParamColor3Controls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1224,  kDlgStatic,        0,     7,   6,   160, 10,  "Προβολή αντικειμένου με:"},
    {1223,  kDlgStatic,        0,     7,   6,   160, 10,  "Προβολή αντικειμένων με:"},
    {1168,  kDlgAutoRadio,     G | T, 14,  18,  220, 10,  "&Κόκκινο, πράσινο, μπλε (RGB)"},
    {1169,  kDlgAutoRadio,     0,     14,  30,  220, 10,  "&Απόχρωση, κορεσμός, φωτειν/τα (HSV)"},
    {0xFFFF, kDlgGroupBox,     0,     7,   44,  236, 30,  "Εύρος παραμέτρων"},
    {0xFFFF, kDlgStatic,       0,     14,  58,  22,  10,  "&Από:"},
    {1154,  kDlgEdit,          G | T, 38,  56,  64,  13,  ""},
    {0xFFFF, kDlgStatic,       0,     112, 58,  22,  10,  "&έως:"},
    {1170,  kDlgEdit,          G | T, 136, 56,  64,  13,  ""},
    {0xFFFF, kDlgGroupBox,     0,     7,   78,  236, 50,  "Περιοχή χρώματος"},
    {1171,  kDlgAutoRadio,     G | T, 14,  90,  200, 10,  "&Χωρίς επανάληψη"},
    {1172,  kDlgAutoRadio,     0,     14,  102, 200, 10,  "Επανάληψη &μονής κατεύθυνσης"},
    {1173,  kDlgAutoRadio,     0,     14,  114, 200, 10,  "Επανάληψη &αμφίδρομα"},
    {57670, kDlgPushButton,    G | T, 7,   136, 54,  14,  "&Βοήθεια"},
    {2,     kDlgPushButton,    T,     133, 136, 52,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     189, 136, 54,  14,  "OK"},
};

// New Tool: the name and whether the script view shows. Wider than its
// first design, so that the check box's text is not cut in the fonts here.
const DlgControl kNewToolControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1060,  kDlgStatic,        0,     7,   7,   136, 12,  "Όνομα εργαλείου:"},
    {1059,  kDlgEdit,          G | T, 7,   21,  136, 12,  ""},
    {1362,  kDlgCheckBox,      G | T, 5,   39,  141, 10,  "&Με Προβολή αρχείου εντολών"},
    {2,     kDlgPushButton,    G | T, 37,  56,  50,  14,  "Άκυρο"},
    {1,     kDlgDefPushButton, T,     93,  56,  50,  14,  "OK"},
};
// Document Options: the view, the name of the selected page or tool, the
// list, and its buttons; the note that stands in for the list while the
// document has no tools.
const DlgControl kDocOptionsControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {0xFFFF, kDlgStatic,       0,     7,   8,   40,  10,  "Προβολή:"},
    {1273,  kDlgAutoRadio,     G | T, 50,  7,   50,  10,  "Σελίδων"},
    {1272,  kDlgAutoRadio,     0,     104, 7,   60,  10,  "Εργαλείων"},
    {1274,  kDlgStatic,        0,     7,   24,  140, 10,  "Όνομα σελίδας:"},
    {1154,  kDlgEdit,          G | T, 7,   35,  140, 13,  ""},
    {1181,  kDlgListBox,       G | T, 7,   52,  140, 88,  ""},
    {1278,  kDlgStatic,        kDlgStyleHidden, 7, 24, 140, 116,
     "Αυτό το έγγραφο δεν περιέχει εργαλεία.\n\nΓια να προσθέσετε εργαλείο:\n\n"
     "- Επιλέξτε μία ολόκληρη\n  κατασκευή και πατήστε\n  Δημιουργία νέου εργαλείου \n"
     "  από το μενού Προσαρμοσμένα\n  εργαλεία, ή\n- Επιλέξτε Αντιγραφή εργαλείου\n"
     "  από άλλο ανοικτό έγγραφο\n  που ήδη περιέχει εργαλεία."},
    {1177,  kDlgPushButton,    G | T, 152, 52,  76,  14,  "&Προσθήκη σελίδας"},
    {1178,  kDlgPushButton,    T,     152, 70,  76,  14,  "&Αφαίρεση σελίδας"},
    {1159,  kDlgCheckBox,      G | T, 7,   144, 150, 10,  "&Ετικέτα σελίδας"},
    {1,     kDlgDefPushButton, G | T, 178, 7,   50,  14,  "OK"},
    {2,     kDlgPushButton,    T,     178, 24,  50,  14,  "Άκυρο"},
    {57670, kDlgPushButton,    T,     178, 142, 50,  14,  "&Βοήθεια"},
    {1202,  kDlgGroupBox,      kDlgStyleHidden, 7, 156, 221, 32, "Καταργημένοι σύνδεσμοι"},
    {1201,  kDlgStatic,        kDlgStyleHidden, 13, 166, 134, 18,
     "Κάποια κουμπιά συνδέουν με μη διαθέσιμες σελίδες"},
    {1200,  kDlgPushButton,    kDlgStyleHidden | T, 152, 168, 70, 14, "Επιλογή &κουμπιών"},
};
// clang-format on

const DlgTemplate kTemplates[] = {
    {kDlgTemplateTranslate, 0, 250, 159, kFace, 8, "Μεταφορά", kTranslateControls,
     static_cast<int32_t>(std::size(kTranslateControls))},
    {kDlgTemplateRotate, 0, 210, 99, kFace, 8, "Περιστροφή", kRotateControls,
     static_cast<int32_t>(std::size(kRotateControls))},
    {kDlgTemplateDilate, 0, 210, 107, kFace, 8, "Αυξομείωση", kDilateControls,
     static_cast<int32_t>(std::size(kDilateControls))},
    {kDlgTemplateTextStyle, 0, 200, 126, kFace, 8, "Στυλ κειμένου", kTextStyleControls,
     static_cast<int32_t>(std::size(kTextStyleControls))},
    {kDlgTemplatePlotPoints, 0, 210, 83, kFace, 8, "Αποτύπωση σημείων", kPlotPointsControls,
     static_cast<int32_t>(std::size(kPlotPointsControls))},
    {kDlgTemplateAnimation, 0, 272, 152, kFace, 8, "Προσθήκη κίνησης", kAnimationControls,
     static_cast<int32_t>(std::size(kAnimationControls))},
    {kDlgTemplatePropHideShow, 0, 272, 152, kFace, 8, "Απόκρυψη/Εμφάνιση", kPropHideShowControls,
     static_cast<int32_t>(std::size(kPropHideShowControls))},
    {kDlgTemplatePropMove, 0, 272, 152, kFace, 8, "Μετακίνηση", kPropMoveControls,
     static_cast<int32_t>(std::size(kPropMoveControls))},
    {kDlgTemplatePropScroll, 0, 272, 152, kFace, 8, "Κύλιση", kPropScrollControls,
     static_cast<int32_t>(std::size(kPropScrollControls))},
    {kDlgTemplatePropLink, 0, 272, 152, kFace, 8, "Σύνδεσμος", kPropLinkControls,
     static_cast<int32_t>(std::size(kPropLinkControls))},
    {kDlgTemplatePropPresent, 0, 272, 152, kFace, 8, "Παρουσίαση", kPropPresentControls,
     static_cast<int32_t>(std::size(kPropPresentControls))},
    {kDlgTemplatePropObject, 0, 272, 152, kFace, 8, "Αντικείμενο", kPropObjectControls,
     static_cast<int32_t>(std::size(kPropObjectControls))},
    {kDlgTemplatePropLabel, 0, 272, 152, kFace, 8, "Ετικέτα", kPropLabelControls,
     static_cast<int32_t>(std::size(kPropLabelControls))},
    {kDlgTemplatePropValue, 0, 272, 152, kFace, 8, "Τιμή", kPropValueControls,
     static_cast<int32_t>(std::size(kPropValueControls))},
    {kDlgTemplatePropFunctionPlot, 0, 272, 152, kFace, 8, "Γραφική παράσταση",
     kPropFunctionPlotControls, static_cast<int32_t>(std::size(kPropFunctionPlotControls))},
    {kDlgTemplatePropLocus, 0, 272, 152, kFace, 8, "Γραφική παράσταση", kPropLocusControls,
     static_cast<int32_t>(std::size(kPropLocusControls))},
    {kDlgTemplatePropIteration, 0, 272, 152, kFace, 8, "Επανάληψη", kPropIterationControls,
     static_cast<int32_t>(std::size(kPropIterationControls))},
    {kDlgTemplatePropParameter, 0, 272, 152, kFace, 8, "Παράμετρος", kPropParameterControls,
     static_cast<int32_t>(std::size(kPropParameterControls))},
    {kDlgTemplatePropTable, 0, 272, 152, kFace, 8, "Πίνακας", kPropTableControls,
     static_cast<int32_t>(std::size(kPropTableControls))},
    {kDlgTemplateAlert, 0, 220, 72, kFace, 8, "", kAlertControls,
     static_cast<int32_t>(std::size(kAlertControls))},
    {kDlgTemplateProgress, 0, 200, 42, kFace, 8, "", kProgressControls,
     static_cast<int32_t>(std::size(kProgressControls))},
    {kDlgTemplateNewTool, 0, 150, 77, kFace, 8, "Νέο εργαλείο", kNewToolControls,
     static_cast<int32_t>(std::size(kNewToolControls))},
    {kDlgTemplateDocOptions, 0, 235, 189, kFace, 8, "Επιλογές εγγράφου", kDocOptionsControls,
     static_cast<int32_t>(std::size(kDocOptionsControls))},
    {kDlgTemplateIterate, kDlgResizable, 240, 162, kFace, 8, "Επανάληψη", kIterateControls,
     static_cast<int32_t>(std::size(kIterateControls))},
    {kDlgTemplateLabelObjects, 0, 234, 106, kFace, 8, "Ετικέτα σε πολλαπλά αντικείμενα",
     kLabelObjectsControls, static_cast<int32_t>(std::size(kLabelObjectsControls))},
    {kDlgTemplateCalculator, kDlgResizable, 212, 226, kFace, 8, "Υπολογιστής", kCalculatorControls,
     static_cast<int32_t>(std::size(kCalculatorControls))},
    {kDlgTemplateParameter, 0, 238, 91, kFace, 8, "Παράμετρος", kParameterControls,
     static_cast<int32_t>(std::size(kParameterControls))},
    {kDlgTemplateParamColor, 0, 250, 217, kFace, 8, "Παραμετρικό χρώμα", kParamColorControls,
     static_cast<int32_t>(std::size(kParamColorControls))},
    {kDlgTemplateParamColor3, 0, 250, 157, kFace, 8, "Παραμετρικό χρώμα", kParamColor3Controls,
     static_cast<int32_t>(std::size(kParamColor3Controls))},
    {kDlgTemplateAddTableData, 0, 256, 110, kFace, 8, "Προσθήκη δεδομένων πίνακα",
     kAddTableDataControls, static_cast<int32_t>(std::size(kAddTableDataControls))},
    {kDlgTemplateRemoveTableData, 0, 252, 96, kFace, 8, "Αφαίρεση δεδομένων πίνακα",
     kRemoveTableDataControls, static_cast<int32_t>(std::size(kRemoveTableDataControls))},
    {kDlgTemplatePlotTableData, 0, 220, 114, kFace, 8, "Αποτύπωση δεδομένων πίνακα",
     kPlotTableDataControls, static_cast<int32_t>(std::size(kPlotTableDataControls))},
};

}  // namespace

const DlgTemplate* Res_FindDialogTemplate(uint16_t id) {
  for (const DlgTemplate& t : kTemplates) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const DlgTemplate* Res_DialogTemplates(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kTemplates));
  return kTemplates;
}
