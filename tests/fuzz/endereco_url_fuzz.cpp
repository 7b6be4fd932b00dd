// Addresses come from outside (launch parameters, proxy settings, the engine): any bytes. What
// the reader makes of one is its canonical form: written back and read again, it names the
// same scheme, host and port.
#include "platform/nEnderecoUrl_U.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const std::optional<nPlatform::TEnderecoUrl> e = nPlatform::LerEnderecoUrl(url);
    (void)nPlatform::PegarOrigem(url);
    if (!e) {
        return 0;
    }
    std::string escrito = e->esquema + "://" + nPlatform::HostParaUrl(e->host);
    if (e->porta != 0) {
        escrito += ":" + std::to_string(e->porta);
    }
    const std::optional<nPlatform::TEnderecoUrl> relido = nPlatform::LerEnderecoUrl(escrito);
    if (e->host.empty() || !relido || relido->esquema != e->esquema || relido->host != e->host ||
        relido->porta != e->porta) {
        __builtin_trap();
    }
    return 0;
}
