#include "addin/shell/AddinGlobals.h"

namespace modGlobals {

quorvel::Collection<clsExplWrap> colExplWrap;
quorvel::Collection<clsInspWrap> colInspWrap;

}  // namespace modGlobals
