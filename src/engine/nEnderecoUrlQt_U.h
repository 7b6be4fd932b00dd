// The engine layer's way to the core's reading of an address (platform/nEnderecoUrl_U): a QUrl
// goes in as the text the engine would load, so that the engine layer and the core name the
// same host for it. No reading of its own here.
#pragma once

#include "platform/nEnderecoUrl_U.h"

#include <QUrl>

#include <optional>

namespace nPlatform {

inline std::optional<TEnderecoUrl> LerEnderecoUrl(const QUrl& url) {
    return LerEnderecoUrl(url.toString(QUrl::FullyEncoded).toStdString());
}

} // namespace nPlatform
