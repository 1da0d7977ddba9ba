#include "addin/shell/modOutExpl.h"

#include <string>

#include "addin/shell/AddinGlobals.h"
#include "addin/shell/Quietly.h"
#include "addin/shell/clsExplWrap.h"
#include "common/Deref.h"
#include "common/modCommon.h"

namespace modOutExpl {

using quorvel::Deref;
using quorvel::Quietly;

void AddExpl(const std::shared_ptr<platform::outlook::Explorer>& explorer) {
  std::shared_ptr<clsExplWrap> wrapper;
  Quietly([&] { wrapper = std::make_shared<clsExplWrap>(); });
  Quietly([&] { Deref(wrapper)->SetExplorer(explorer); });
  Quietly([&] { Deref(wrapper)->SetKey(modGlobals::WrapperKeyCounter); });
  Quietly([&] { modGlobals::colExplWrap.Add(wrapper, std::to_string(modGlobals::WrapperKeyCounter)); });
  ++modGlobals::WrapperKeyCounter;
}

void ShowDataFolder(int32_t kind) {
  auto folder = modCommon::GetFolderObject(kind);
  Deref(Deref(modGlobals::OutlookApp)->ActiveExplorer())->SetCurrentFolder(Deref(folder));
}

}  // namespace modOutExpl
