#include "engine/base/alert.h"

#include "platform/host.h"
#include "platform/strings.h"

// In table order. Codes 1..16 and 19..40 are the statuses of file work.
const AlertRow kAlertTable[kAlertRowCount] = {
    {110, 33, 34, 0, 0},   // the children of this point cannot be split off
    {109, 35, 36, 0, 0},   // the selection does not define a locus
    {100, 0, 1, 0, 0},     // not enough memory to complete the operation
    {200, 2, 3, 0, 0},     // the selection does not define a custom tool
    {201, 2, 4, 0, 0},     // the selection defines objects that do not exist now; include them?
    {204, 2, 5, 0, 0},     // this tool is not available (its document was not found)
    {102, 8, 10, 0, 0},    // the path of this animation does not exist now
    {103, 8, 9, 0, 0},     // a motion parameter changed; the calculation cannot be animated
    {106, 8, 11, 0, 0},    // the destination of this movement does not exist now
    {107, 8, 12, 0, 0},    // nothing will move: the points are already at their destinations
    {105, 13, 14, 0, 0},   // construct and select a mirror (line, ray or segment) before reflecting
    {111, 37, 38, 0, 0},   // rotating by a zero angle has no effect
    {112, 39, 40, 0, 0},   // dilating by a zero ratio shrinks everything to a point
    {113, 39, 41, 0, 0},   // cannot dilate by an infinite ratio
    {114, 42, 43, 0, 0},   // the selected angle is not defined now; construct the image anyway?
    {115, 44, 45, 0, 0},   // the selected scale factor is not defined now; construct anyway?
    {116, 46, 47, 3, 0},   // the selected centre does not exist now; construct the image anyway?
    {117, 48, 49, 0, 0},   // the selected distance does not exist now; construct anyway?
    {118, 50, 51, 0, 0},   // the selected vector does not exist now; construct the image anyway?
    {119, 52, 53, 0, 0},   // the mirror does not exist now; construct the image anyway?
    {120, 54, 55, 0, 0},   // only the centre is selected: it cannot be mapped about itself
    {121, 56, 57, 0, 0},   // only the mirror is selected: it cannot be reflected in itself
    {205, 27, 28, 0, 0},   // this name is already used by another custom tool
    {122, 18, 19, 0, 0},   // merged text cannot be edited; split it into its parts?
    {123, 18, 20, 0, 0},   // text merged to a point cannot be edited; split it from its point?
    {124, 18, 21, 0, 0},   // merged text made with a custom template; split its parts?
    {125, 18, 22, 0, 0},   // the custom template is lost when split; split anyway?
    {126, 25, 26, 0, 1},   // changing a calculation's dimension may affect its dependants
    {127, 15, 16, 0, 0},   // there is already a coordinate system; really make a new one?
    {128, 15, 17, 0, 0},   // a coordinate system exists; Yes makes a new one, No shows it
    {129, 23, 24, 0, 0},   // coordinate and equation texts cannot be edited
    {400, 62, 66, 0, 0},   // this link button points to a page that is not in this document
    {404, 62, 63, 0, 0},   // your changes will remove a page that link buttons point to
    {405, 64, 65, 0, 0},   // your changes remove pages for good
    {403, 59, 60, 0, 0},   // this URL cannot be opened in a browser
    {33, 70, 72, 0, 0},    // this file is not a document of this program
    {34, 70, 73, 0, 0},    // this document comes from a different version and cannot be read
    {35, 70, 74, 0, 0},    // this document seems damaged and cannot be opened
    {40, 70, 75, 0, 0},    // this document contains no sketches
    {1, 76, 77, 0, 1},     // this document was made by an earlier version and opens as a copy
    {9, 71, 78, 0, 1},     // objects this version does not know are left out
    {29, 70, 79, 0, 0},    // the document name is not valid
    {37, 70, 80, 0, 0},    // first or second version document: save it with the third first
    {38, 70, 81, 0, 0},    // older script files cannot be opened; save them as sketches
    {19, 70, 91, 0, 0},    // changes cannot be saved: the document or disk is locked; use Save As
    {10, 71, 82, 0, 1},    // not all objects could be stored in this file format
    {13, 120, 83, 0, 1},   // converted for the JavaTrivarium applet; view it in the browser?
    {14, 120, 84, 46, 1},  // objects the applet does not support are left out; view it?
    {15, 120, 85, 45, 1},  // move the HTML page next to a valid jtr folder before testing
    {16, 120, 86, 45, 1},  // unsupported objects, and the page must move next to a jtr folder
    {11, 71, 87, 0, 1},    // parts from a later version cannot be read; opens as a copy
    {6, 71, 88, 0, 1},     // another document with this title is open; this one opens as a copy
    {7, 71, 89, 0, 1},     // from an older version that cannot read this one; opens as a copy
    {8, 71, 90, 0, 1},     // content may be lost in the handheld format; save a regular copy
    {132, 92, 93, 0, 1},   // some derivatives are too complex; they become approximate
    {133, 92, 94, 0, 1},   // some derivatives seem undefined; they become approximate derivatives
    {134, 92, 95, 0, 1},   // differentiation was interrupted; some derivatives become approximate
    {135, 92, 96, 0, 0},   // a derivative function cannot be edited directly
    {136, 6, 97, 0, 0},    // the selected objects cannot be moved by dragging
    {137, 98, 99, 0, 1},   // quit and restart to apply the change of screen resolution
    {138, 98, 100, 0, 1},  // quit and restart to apply the change of the math symbol font
    {142, 103, 104, 0, 0},  // this axis was defined by a fixed unit length and cannot be rescaled
    {406, 59, 61, 0, 0},    // a document link cannot be opened before the document is saved
    {143, 101, 102, 0, 1},  // trigonometric angles repeat; change the preferred angle unit?
    {4, 71, 105, 0, 1},     // extra information this version cannot read; opens as a copy
    {12, 71, 106, 0, 1},    // items (tools, pages ...) that this file format cannot store
    {139, 6, 107, 0, 1},    // the math symbol font was not found on this computer
    {140, 6, 108, 0, 1},    // the preferred math symbol font is not a symbol font; change it?
    {144, 109, 110, 0, 0},  // before iterating, construct destination points
    {145, 109, 111, 0, 0},  // before iterating, calculate destination values
    {146, 109, 112, 0, 0},  // before iterating, make destination points and values
    {147, 113, 114, 0, 1},  // points on objects cannot be iterated with those objects
    {148, 115, 116, 0, 0},  // link buttons are presented only at the end of a sequence
    {149, 115, 117, 0, 0},  // links to URLs cannot be presented by a presentation button
    {408, 118, 119, 0, 0},  // help was not found; locate or reinstall the help folder
    {414, 121, 122, 0, 0},  // this document cannot be printed
    {415, 121, 123, 0, 0},  // this sketch has no printable objects
    {202, 124, 127, 0, 0},  // this step cannot be constructed: its parents are not distinct
    {150, 128, 129, 0, 1},  // tool changes in the tool folder are not saved on exit
    {413, 130, 131, 0, 0},  // the columns of this table hold no plottable numbers
    {151, 132, 133, 0, 1},  // the preferences file is damaged; the defaults are used
    {152, 132, 135, 0, 1},  // the preferences file cannot be read; the defaults are used
    {153, 132, 134, 0, 1},  // the preferences cannot be saved; changes to them are lost
};

namespace {

constexpr AlertRow kGeneralError = {0, 6, 7, 0, 0};

// Texts of alert messages can be longer than one menu-sized buffer.
constexpr int32_t kAlertTextSize = 1024;

struct AlertTexts {
  char title[kGroupStringSize];
  char message[kAlertTextSize];
};

void LoadTexts(const AlertRow& row, AlertTexts* texts) {
  Win_LoadGroupString(kStrAlerts, row.titleItem, texts->title);
  Win_LoadGroupStringN(kStrAlerts, row.messageItem, texts->message, kAlertTextSize);
}

}  // namespace

const AlertRow* Alert_Find(int32_t code) {
  if (code == kErrNone || code == kErrReported) return nullptr;
  for (const AlertRow& row : kAlertTable) {
    if (row.code == code) return &row;
  }
  return &kGeneralError;
}

void Alert_Show(int32_t code, int32_t allowIdle) {
  const AlertRow* row = Alert_Find(code);
  if (!row) return;
  AlertTexts texts;
  LoadTexts(*row, &texts);
  Host_ShowAlert(texts.title, texts.message, code, row->helpTopic, allowIdle, row->okButton);
}

int32_t Alert_Ask(int32_t code, int32_t okCancel, int32_t allowIdle) {
  if (code == kErrNone) return 1;
  const AlertRow* row = Alert_Find(code);
  if (!row) return 0;
  AlertTexts texts;
  LoadTexts(*row, &texts);
  const int32_t buttons =
      okCancel ? kHostButtonOk | kHostButtonCancel : kHostButtonYes | kHostButtonNo;
  return Host_AskQuestion(texts.title, texts.message, buttons, code, allowIdle) ? 1 : 0;
}
