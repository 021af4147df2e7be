// Changing the article view's font: above layout and painting, which it drives.
#pragma once

#include "view/font_choice.h"

struct TextView;

// With spec: copies it into the view, recreates every font, lays the current text out
// again and repaints with erasing; returns the paint's result, or 1 when the layout
// fails. With null: releases every node's font (the nodes stay) and returns 0. -1 for a
// null view.
int SetViewFont(TextView* view, const FontSpec* spec);
