#include "upload/nLimites_U.h"

#include "texto/nTexto_U.h"

#include <cstdlib>

namespace nUpload {

namespace {

int SegundosDoAmbiente(const char* ANome, int APadrao) {
    const char* valor = std::getenv(ANome);
    if (valor == nullptr) {
        return APadrao;
    }
    const std::optional<int> segundos = nTexto::ParaInteiro(valor);
    return segundos && *segundos >= 1 && *segundos <= 86400 ? *segundos : APadrao;
}

} // namespace

int SegundosLimiteCarga() {
    return SegundosDoAmbiente("ORVANE_LIMITE_CARGA_S", KSegundosLimiteCarga);
}

int SegundosConexaoUpload() {
    return SegundosDoAmbiente("ORVANE_LIMITE_CONEXAO_UPLOAD_S", KSegundosConexaoUpload);
}

int SegundosUploadParado() {
    return SegundosDoAmbiente("ORVANE_LIMITE_UPLOAD_PARADO_S", KSegundosUploadParado);
}

} // namespace nUpload
