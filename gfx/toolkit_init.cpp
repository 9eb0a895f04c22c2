/*
 * Start-up step whose final reset discards any GraphError set earlier.
 */
#include "gfx/toolkit_init.h"

#include "gfx/credit_check.h"
#include "gfx/graph_error.h"

namespace gfx {

void InitToolkit() {
  CreditCheck();
  SetGraphError(GraphCode::None);
}

}  // namespace gfx
