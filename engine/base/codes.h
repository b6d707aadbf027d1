// The engine's codes: result codes, object kinds, construction types,
// object classes and undo item types. Tables are indexed by these names and
// every module writes them, never their numbers; each enumeration but the
// sparse result codes ends with its count.
#pragma once

#include <cstdint>

// Result codes. 0 is success; in file work 1 to 16 are warnings (the work
// goes on, a document read with a warning opens as a copy) and anything above
// 16 is fatal. A code reaches the user only through the alerts.
using ErrorCode = int32_t;

enum : ErrorCode {
  kErrNone = 0,
  kErrOlderFormat = 1,    // older-format document, imported
  kErrShortRecord = 3,    // record shorter than expected; missing fields keep defaults
  kErrLongRecord = 4,     // record longer than expected, or unknown data skipped
  kErrClamped = 5,        // a value was clamped to what the target form holds
  kErrSameTitleOpen = 6,  // another document with this title is open
  kErrOlderWriter = 7,    // written by an older version that cannot read this one's
  kErrHandheldForm = 8,   // written in the handheld form, content may be lost
  kErrDroppedObject = 9,  // an object refers to something unknown or missing
  kErrCannotStore = 10,   // an object cannot be stored in this form
  kErrSkippedItem = 11,   // a page, tool or menu was skipped
  kErrItemsLeftOut = 12,  // items this form cannot hold were left out
  kErrHtmlExported = 13,  // HTML export finished
  kErrHtmlPartial = 14,   // HTML export finished with objects left out
  kErrLastWarning = 16,
  kErrAccessDenied = 19,  // document or disk locked
  kErrNoSuchFile = 21,
  kErrEndOfStream = 22,  // read past the end of the stream
  kErrBadHandle = 23,
  kErrDiskFull = 24,
  kErrTooManyFiles = 25,
  kErrFileExists = 26,
  kErrInvalidArgument = 27,  // reported as kErrInvalidName by opening and deleting
  kErrIoOther = 28,
  kErrInvalidName = 29,  // invalid document name
  kErrStreamClosed = 30,
  kErrNotDocument = 33,   // not a document of this program
  kErrOtherVersion = 34,  // document of a version that cannot be read
  kErrDamaged = 35,       // bad tag, bad length or bad reference
  kErrTooOld = 37,        // older format too old to import
  kErrOldScript = 38,     // a script file of the earlier major version
  kErrNoPages = 40,
  kErrOutOfMemory = 100,
  kErrNothingToUndo = 101,       // nothing to undo or redo
  kErrNotPossible = 101,         // not possible for this source or destination
  kErrPathMissing = 102,         // a motion's path does not exist now
  kErrParameterChanged = 103,    // an animated parameter cannot take the motion any more
  kErrReported = 104,            // failure already reported, or needing no message
  kErrDestinationMissing = 106,  // a move's destination does not exist now
  kErrNothingToMove = 107,       // the points are at their destinations already
  kErrPrefsReset = 151,          // the preferences file was damaged; the defaults are used
  kErrPrefsUnreadable = 152,     // the preferences file cannot be read; the defaults are used
  kErrPrefsNotSaved = 153,       // the preferences file cannot be written at exit
  kErrNoTool = 200,              // the selection defines no custom tool
  kErrIncludeUndefined = 201,    // the question: include objects that do not exist now?
  kErrStepNotDistinct = 202,     // a step's parents are not distinct
  kErrPlacingDone = 203,         // a tool has nothing left to place: its application is complete
  kErrToolNotAvailable = 204,    // a custom tool whose document was not found
  kErrToolNameUsed = 205,        // another custom tool has this name
  kErrNoSuchPage = 400,          // page not available for a link
  kErrNoSuchButton = 402,        // button not found on the page
  kErrLinkInPresentation = 148,  // a page link presented other than at the end of a sequence
  kErrUrlInPresentation = 149,   // a link to a URL presented by a presentation
  kErrUrlNotOpened = 403,        // a link's target cannot be opened
  kErrDocLinkUnsaved = 406,      // a document link in a document never saved
  kErrHelpMissing = 408,         // no help folder
};

// The codes of the eighteen object kinds, the index of the object-kind table.
enum : int32_t {
  kKindTextBox = 0,
  kKindPoint = 1,
  kKindStraight = 2,
  kKindCircle = 3,
  kKindPolygon = 4,
  kKindCircleInterior = 5,
  kKindLocus = 6,
  kKindMeasurement = 7,
  kKindCoordSys = 8,
  kKindAxis = 9,
  kKindButton = 10,
  kKindCalculation = 11,
  kKindArc = 12,
  kKindArcInterior = 13,
  kKindIterRule = 14,
  kKindIterImage = 15,
  kKindPicture = 16,
  kKindTable = 17,
  kKindCount = 18,
};
constexpr int32_t kKindUnknown = 19;  // a file kind code not recognised

// Construction types: the row of ConstructionTypeTable an object's type
// field names (files store the type's file code instead, CType_FileCodeMap).
// Transformations name their sources: Fixed a value of the dialog, Measured
// a measurement, Angle3 and Ratio3 the angle or ratio of three points.
enum : int32_t {
  kTypeFree = 0,
  kTypeMidpoint = 1,
  kTypeSegment = 2,
  kTypeCircleByCentreAndPoint = 3,
  kTypeCircleByCentreAndRadius = 4,
  kTypePerpendicular = 5,
  kTypeParallel = 6,
  kTypeAngleBisector = 7,
  kTypePolygon = 8,
  kTypeStraightsIntersection = 9,
  kTypeCircleInterior = 10,
  kTypeStraightCurveIntersection1 = 11,
  kTypeStraightCurveIntersection2 = 12,
  kTypeCurvesIntersection1 = 13,
  kTypeCurvesIntersection2 = 14,
  kTypePointOnPath = 15,
  kTypeIterationRule = 16,
  kTypeIterationRuleWithDepth = 17,
  kTypeIterationImage = 18,
  kTypeIterationTerminal = 19,
  kTypeTranslateByVector = 20,
  kTypeTranslateFixedXY = 21,
  kTypeTranslateFixedXMeasuredY = 22,
  kTypeTranslateMeasuredXFixedY = 23,
  kTypeTranslateMeasuredXY = 24,
  kTypeTranslateFixedPolar = 25,
  kTypeTranslateFixedDistanceAngle3 = 26,
  kTypeTranslateFixedDistanceMeasuredAngle = 27,
  kTypeTranslateMeasuredDistanceFixedAngle = 28,
  kTypeTranslateMeasuredDistanceAngle3 = 29,
  kTypeTranslateMeasuredPolar = 30,
  kTypeRotateByFixedAngle = 31,
  kTypeRotateByAngle3 = 32,
  kTypeRotateByMeasuredAngle = 33,
  kTypeDilateByFixedRatio = 34,
  kTypeDilateBySegmentRatio = 35,
  kTypeDilateByRatio3 = 36,
  kTypeDilateByMeasuredRatio = 37,
  kTypeReflection = 38,
  kTypeLocus = 39,
  kTypeLength = 40,
  kTypeDistance = 41,
  kTypeDistancePointStraight = 42,
  kTypePerimeter = 43,
  kTypeCircumference = 44,
  kTypeAngle = 45,
  kTypeArea = 46,
  kTypeArcAngle = 47,
  kTypeArcLength = 48,
  kTypeSlope = 49,
  kTypeRadius = 50,
  kTypeRatio = 51,
  kTypeCalculation = 52,
  kTypeCoordinates = 53,
  kTypeLineEquation = 54,
  kTypeCircleEquation = 55,
  kTypeHorizontalUnitPoint = 56,
  kTypeVerticalUnitPoint = 57,
  kTypeUnitOfUnitPoint = 58,
  kTypeUnitOfUnitPointOwn = 59,
  kTypeUnitOfAxis = 60,
  kTypeUnitOfAxisOwn = 61,
  kTypeAxisFromPoints = 62,
  kTypeAxisFromPointAndUnit = 63,
  kTypeAxisOfUnitCircle = 64,
  kTypeCoordSystem = 65,
  kTypeActionButton = 66,
  kTypeLine = 67,
  kTypeRay = 68,
  kTypeXCoordinate = 69,
  kTypeYCoordinate = 70,
  kTypePlottedXY = 71,
  kTypePlottedPolar = 72,
  kTypePlottedMeasuredXY = 73,
  kTypePlottedMeasuredPolar = 74,
  kTypeFunction = 75,
  kTypeFunctionPlot = 76,
  kTypeMergedText = 77,
  kTypePolarCoordinates = 78,
  kTypeParametricColour = 79,
  kTypeDerivative = 80,
  kTypeArcOnCircle = 81,
  kTypeArcByCentre = 82,
  kTypeArcThroughPoints = 83,
  kTypeSector = 84,
  kTypeArcSegment = 85,
  kTypePictureAnchored = 86,
  kTypePictureBetweenPoints = 87,
  kTypeCoordDistance = 88,
  kTypeCoordSlope = 89,
  kTypeCaptionAtPoint = 90,
  kTypeTable = 91,
  kTypeIterationTable = 92,
  kCTypeCount = 93,
};
constexpr int32_t kCTypeUnknown = 94;  // a file code not recognised

// Object classes: the row of ObjectClassTable, the user-facing type of an
// object in a single-inheritance hierarchy in which a parent always has a
// smaller code. kClassSegmentOrDistance and the codes after it are unions of
// two classes, used only in parent requirements.
enum : int32_t {
  kClassNone = 0,
  kClassAny = 1,
  kClassGeometric = 2,
  kClassPointLike = 3,
  kClassPoint = 4,
  kClassPath = 5,
  kClassPathObject = 6,
  kClassStraight = 7,
  kClassCurve = 8,
  kClassInterior = 9,
  kClassPointOnPath = 10,
  kClassMidpoint = 11,
  kClassLine = 12,
  kClassRay = 13,
  kClassSegment = 14,
  kClassPolygonInterior = 15,
  kClassCircleInterior = 16,
  kClassText = 17,
  kClassMeasurement = 18,
  kClassCaption = 19,
  kClassButton = 20,
  kClassAnalyticMeasurement = 21,
  kClassCircle = 22,
  kClassArcObject = 23,
  kClassArc = 24,
  kClassArcInterior = 25,
  kClassSector = 26,
  kClassArcSegment = 27,
  kClassValue = 28,
  kClassCoordinates = 29,
  kClassEquation = 30,
  kClassLineEquation = 31,
  kClassCircleEquation = 32,
  kClassAxis = 33,
  kClassCoordSys = 34,
  kClassUnitPoint = 35,
  kClassOriginPoint = 36,
  kClassPathLocus = 37,
  kClassLocus = 38,
  kClassBisector = 39,
  kClassIntersection = 40,
  kClassParallel = 41,
  kClassPerpendicular = 42,
  kClassDistanceMeasure = 43,
  kClassAngleMeasure = 44,
  kClassAreaMeasure = 45,
  kClassNumberMeasure = 46,
  kClassTriangle = 47,
  kClassQuadrilateral = 48,
  kClassPentagon = 49,
  kClassHexagon = 50,
  kClassIterationRule = 51,
  kClassIterationImage = 52,
  kClassPlottedPoint = 53,
  kClassFunction = 54,
  kClassPlot = 55,
  kClassMergedText = 56,
  kClassDerivative = 57,
  kClassExactDerivative = 58,
  kClassApproxDerivative = 59,
  kClassImported = 60,
  kClassPicture = 61,
  kClassParameter = 62,
  kClassDistanceParameter = 63,
  kClassAngleParameter = 64,
  kClassAnyTable = 65,
  kClassTable = 66,
  kClassIterationTable = 67,
  kClassSegmentOrDistance = 68,
  kClassCircleOrDisc = 69,
  kClassCircleOrInterior = 70,
  kClassPreImage = 71,
  kClassCircleOrArc = 72,
  kClassAreaObject = 73,
  kClassPerimeterInterior = 74,
  kClassCount = 75,
};
// Values beyond the codes: a file class id not recognised, and two values of
// the default-class column of construction types resolved at creation (the
// first parent's class; kClassPathLocus or kClassLocus).
constexpr int32_t kClassUnknown = 76;
constexpr int32_t kClassOfFirstParent = 76;
constexpr int32_t kClassOfLocus = 77;

// Item types of undo change groups: the row of UndoItemTable, stored in the
// top byte of each item's word.
enum : uint32_t {
  kUndoItemNone = 0,
  kUndoItemCreated = 1,
  kUndoItemDeleted = 2,
  kUndoItemMergedPoints = 3,
  kUndoItemMergedToPath = 4,
  kUndoItemTextsMerged = 5,
  kUndoItemSplitPoint = 6,
  kUndoItemSplitFromParents = 7,
  kUndoItemTextsSplit = 8,
  kUndoItemHidden = 9,
  kUndoItemShown = 10,
  kUndoItemPlotDomain = 11,
  kUndoItemPolarGrid = 12,
  kUndoItemSquareGrid = 13,
  kUndoItemRectGrid = 14,
  kUndoItemCaptionText = 15,
  kUndoItemFunctionEdit = 16,
  kUndoItemPlottedValues = 17,
  kUndoItemStatesRescale = 18,
  kUndoItemPictureCorners = 19,
  kUndoItemTextWidth = 20,
  kUndoItemStatesMoves = 21,
  kUndoItemKindGeometry = 22,
  kUndoItemDataValues = 23,
  kUndoItemParameterValues = 24,
  kUndoItemMergeParentLists = 25,
  kUndoItemSelect = 26,
  kUndoItemRestoreSelection = 27,
  kUndoItemMergePositions = 28,
  kUndoItemEnd = 29,
  kUndoItemHeader = 30,
  kUndoItemLabelString = 31,
  kUndoItemHiddenBySystem = 32,  // hidden for an object made in their place
  kUndoItemTableRows = 33,
  kUndoItemTypeCount = 34,
};
