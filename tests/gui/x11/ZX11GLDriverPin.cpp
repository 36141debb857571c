// Mesa unloads its GL vendor library and driver when the last display using
// them closes, and every test here opens and closes its own. Blocks those
// libraries keep for the process then belong to an unloaded module, which
// the leak checker can neither name nor match against its suppressions.
// Pinning both (loaded once, never unloaded) keeps their frames named.
#include <dlfcn.h>

namespace ZX11GLDriverPin {
namespace {

struct Pin {
  Pin() {
    const char* const libraries[] = {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (const char* library : libraries) dlopen(library, RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
  }
};
const Pin pin;

}  // namespace
}  // namespace ZX11GLDriverPin
