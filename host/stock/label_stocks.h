// SPDX-License-Identifier: MIT
// The label stock each of the menu's label sizes prints on: the one place that turns the
// menu's choice into a size the virtual printer's paper is told.
#pragma once

#include "platform/paper/label_stock.h"
#include "program/state/app_state.h"

// 3x1, 4x1, 2x2 and 5x1½ inches, as wide as the layout's rules where those are wider; any
// other value prints as 3x1.
escp::LabelStock labelStockOf(LabelSize size);
