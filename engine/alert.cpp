#include "engine/alert.h"

#include "platform/host.h"
#include "platform/strings.h"

// In table order. Codes 1..16 and 19..40 are the statuses of file work.
const AlertRow kAlertTable[kAlertRowCount] = {
    {110, 33, 34, 0, 0},  // the children of this point cannot be split off
    {109, 35, 36, 0, 0},  // the selection does not define a locus
    {100, 0, 1, 0, 0},  // not enough memory to complete the operation
    {200, 2, 3, 0, 0},  // the selection does not define a custom tool (select its givens and the objects constructed from them)
    {201, 2, 4, 0, 0},  // the selection defines objects that do not exist now; include their definitions in the tool?
    {204, 2, 5, 0, 0},  // this tool is not available (its document was not found)
    {102, 8, 10, 0, 0},  // the path of this animation does not exist now
    {103, 8, 9, 0, 0},  // a parameter of this motion changed and the calculation can no longer be animated
    {106, 8, 11, 0, 0},  // the destination of this movement does not exist now
    {107, 8, 12, 0, 0},  // nothing will move: the points of this button are already at their destinations
    {105, 13, 14, 0, 0},  // construct and select a mirror (line, ray or segment) before reflecting
    {111, 37, 38, 0, 0},  // rotating by a zero angle has no effect
    {112, 39, 40, 0, 0},  // dilating by a zero ratio shrinks everything to a point
    {113, 39, 41, 0, 0},  // cannot dilate by an infinite ratio
    {114, 42, 43, 0, 0},  // the selected angle is not defined now; construct the image anyway?
    {115, 44, 45, 0, 0},  // the selected scale factor is not defined now; construct the image anyway?
    {116, 46, 47, 3, 0},  // the selected centre does not exist now; construct the image anyway?
    {117, 48, 49, 0, 0},  // the selected distance measurement does not exist now; construct the image anyway?
    {118, 50, 51, 0, 0},  // the selected vector does not exist now; construct the image anyway?
    {119, 52, 53, 0, 0},  // the mirror does not exist now; construct the image anyway?
    {120, 54, 55, 0, 0},  // only the centre is selected: it cannot be rotated or dilated about itself
    {121, 56, 57, 0, 0},  // only the mirror is selected: it cannot be reflected in itself
    {205, 27, 28, 0, 0},  // this name is already used by another custom tool
    {122, 18, 19, 0, 0},  // merged text cannot be edited; split it into its parts?
    {123, 18, 20, 0, 0},  // text merged to a point cannot be edited; split it from its point?
    {124, 18, 21, 0, 0},  // this merged text was made with a custom template; split its parts to edit them
    {125, 18, 22, 0, 0},  // the custom template of this merged text is lost when it is split; split anyway?
    {126, 25, 26, 0, 1},  // changing the dimension of a calculation may affect objects that depend on it
    {127, 15, 16, 0, 0},  // there is already a coordinate system; really make a new one?
    {128, 15, 17, 0, 0},  // there is already a coordinate system; Yes makes a new one, No shows the existing one
    {129, 23, 24, 0, 0},  // coordinate and equation texts are set by their measurement and cannot be edited
    {400, 62, 66, 0, 0},  // this link button points to a page that is not in this document
    {404, 62, 63, 0, 0},  // your changes will remove a page that link buttons point to
    {405, 64, 65, 0, 0},  // your changes will remove pages for good; removed pages cannot be restored
    {403, 59, 60, 0, 0},  // this URL cannot be opened in a browser
    {33, 70, 72, 0, 0},  // this file is not a document of this program
    {34, 70, 73, 0, 0},  // this document comes from a different version and cannot be read
    {35, 70, 74, 0, 0},  // this document seems damaged and cannot be opened
    {40, 70, 75, 0, 0},  // this document contains no sketches
    {1, 76, 77, 0, 1},  // this document was made by an earlier version and opens as a copy
    {9, 71, 78, 0, 1},  // this document from an earlier version contains objects this version does not know; it opens without them
    {29, 70, 79, 0, 0},  // the document name is not valid
    {37, 70, 80, 0, 0},  // this document comes from the first or second version; save it with the third version first
    {38, 70, 81, 0, 0},  // script files of earlier versions cannot be opened; save them as sketches first
    {19, 70, 91, 0, 0},  // changes cannot be saved: the document or disk is locked; use Save As
    {10, 71, 82, 0, 1},  // not all objects could be stored in this file format
    {13, 120, 83, 0, 1},  // the sketch was converted for the JavaTrivarium applet; view the result in the browser?
    {14, 120, 84, 46, 1},  // some objects are not supported by the JavaTrivarium applet and will not appear (they are selected); view the result in the browser?
    {15, 120, 85, 45, 1},  // move the HTML page into a folder holding a valid jtr folder before testing it in a browser
    {16, 120, 86, 45, 1},  // some objects are not supported by the applet, and the page must be moved next to a jtr folder
    {11, 71, 87, 0, 1},  // some parts of the document cannot be read, as from a later version; it opens as a copy
    {6, 71, 88, 0, 1},  // another document with this title is open; this one opens as a copy
    {7, 71, 89, 0, 1},  // this document comes from an older version that cannot read documents of this version; it opens as a copy
    {8, 71, 90, 0, 1},  // content may be lost in the conversion to the handheld format; save it also as a regular document
    {132, 92, 93, 0, 1},  // some derivatives are too complex to derive exactly; they become approximate derivatives
    {133, 92, 94, 0, 1},  // some derivatives seem undefined; they become approximate derivatives
    {134, 92, 95, 0, 1},  // differentiation was interrupted; some derivatives become approximate
    {135, 92, 96, 0, 0},  // this function is the derivative of another and cannot be edited directly
    {136, 6, 97, 0, 0},  // the selected objects cannot be moved by dragging
    {137, 98, 99, 0, 1},  // quit and restart to apply the change of screen resolution
    {138, 98, 100, 0, 1},  // quit and restart to apply the change of the math symbol font
    {142, 103, 104, 0, 0},  // this axis was defined by a fixed unit length and cannot be rescaled
    {406, 59, 61, 0, 0},  // a document link cannot be opened before the document is saved
    {143, 101, 102, 0, 1},  // trigonometric angles repeat every 2π radians or 360 degrees; change the preferred angle unit?
    {4, 71, 105, 0, 1},  // this document contains extra information this version cannot read; it opens as a copy
    {12, 71, 106, 0, 1},  // this document contains items (tools, pages ...) that cannot be stored in this file format
    {139, 6, 107, 0, 1},  // the math symbol font was not found on this computer
    {140, 6, 108, 0, 1},  // the math symbol font set in the preferences is not a symbol font; use the preferences?
    {144, 109, 110, 0, 0},  // before iterating, construct destination points that depend on the selected points
    {145, 109, 111, 0, 0},  // before iterating, calculate destination values that depend on the selected values
    {146, 109, 112, 0, 0},  // before iterating, make destination points and values that depend on the selected pre-images
    {147, 113, 114, 0, 1},  // points constructed on objects cannot be iterated while those objects are iterated too
    {148, 115, 116, 0, 0},  // link buttons can be presented only at the end of a sequence presentation
    {149, 115, 117, 0, 0},  // links to URLs cannot be presented by a presentation button
    {408, 118, 119, 0, 0},  // help was not found; locate or reinstall the help folder
    {414, 121, 122, 0, 0},  // this document cannot be printed
    {415, 121, 123, 0, 0},  // this sketch has no printable objects
    {202, 124, 127, 0, 0},  // this step cannot be constructed: the objects it depends on are not distinct (a tool applied to independent selections makes distinct objects)
    {150, 128, 129, 0, 1},  // tool changes in the tool folder are not saved on exit
    {413, 130, 131, 0, 0},  // the columns of this table hold no plottable numbers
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
