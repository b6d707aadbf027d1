// The Properties sheet's Plot page (PropLocusPage): a function plot's
// domain, with its variable drawn between the two ends, and for loci and
// plots the sample count and the continuous or discrete look. Function
// plots and loci have templates of their own.
#pragma once

#include "dialogs/prop_sheet_qt.h"
#include "interact/prop_plot_page.h"
#include "interact/prop_sheet.h"

// The page's controls.
enum : unsigned {
  kPropCtlSamples = 1075,
  kPropCtlContinuous = 1073,  // then discrete 1074
  kPropCtlLookGroup = 1144,   // loci only
  kPropCtlDomainStart = 1126,
  kPropCtlDomainEnd = 1127,
  kPropCtlDomainGroup = 1284,
  kPropCtlDomainVariable = 1285,
};

class PropLocusPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropLocusPage)

 public:
  PropLocusPage(PropSheetRecord* record, BoundField* fields);
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  static uint16_t FieldControl(int32_t page, int32_t field);

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;

 private:
  bool IsPlot() const;
};
