// Colours for the text palettes and the Text Style dialog: the Color menu's
// colour popup tracked below a button with the current colour marked, and
// the main frame's colour chooser started from a text style's colour.
#pragma once

#include <cstdint>

struct TextStyle;
class QWidget;

// Opens the colour popup below the button with the style's colour marked
// (without one: the active view's contrast colour when contrastWhenNone,
// else nothing); the marked colour is put back afterwards. True with the
// chosen colour.
bool Palette_TrackColorPopup(QWidget* button, const TextStyle* style, bool contrastWhenNone,
                             uint32_t* chosen);
// The colour chooser over the menu colours from *colour; 1 with the chosen
// colour stored, else 0.
int32_t MainFrame_ChooseColor(uint32_t* colour);
// The chooser from the style's colour, else from the active view's contrast
// colour; 1 with the chosen colour in *out.
int32_t MainFrame_ChooseTextColor(const TextStyle* style, uint32_t* out);
