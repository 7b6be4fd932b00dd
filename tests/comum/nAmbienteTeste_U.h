// Environment variables set or removed for one test and restored as they were after it.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace nTeste {

#ifdef _WIN32
inline void DefinirVariavel(const char* ANome, const char* AValor) {
    _putenv_s(ANome, AValor);
}
inline void RemoverVariavel(const char* ANome) {
    _putenv_s(ANome, "");
}
#else
inline void DefinirVariavel(const char* ANome, const char* AValor) {
    setenv(ANome, AValor, 1);
}
inline void RemoverVariavel(const char* ANome) {
    unsetenv(ANome);
}
#endif

class TnAmbienteTeste {
public:
    TnAmbienteTeste() = default;
    // Removes the given variables at once (each restored at the end).
    explicit TnAmbienteTeste(std::initializer_list<const char*> ARemover) {
        for (const char* nome : ARemover) {
            Remover(nome);
        }
    }
    TnAmbienteTeste(const TnAmbienteTeste&) = delete;
    TnAmbienteTeste& operator=(const TnAmbienteTeste&) = delete;
    ~TnAmbienteTeste() {
        for (const auto& [nome, valor] : FAntes) {
            if (valor) {
                DefinirVariavel(nome.c_str(), valor->c_str());
            } else {
                RemoverVariavel(nome.c_str());
            }
        }
    }
    void Definir(const char* ANome, const std::string& AValor) {
        Guardar(ANome);
        DefinirVariavel(ANome, AValor.c_str());
    }
    void Remover(const char* ANome) {
        Guardar(ANome);
        RemoverVariavel(ANome);
    }

private:
    void Guardar(const char* ANome) {
        if (FAntes.count(ANome) == 0) {
            const char* v = std::getenv(ANome);
            FAntes[ANome] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    std::map<std::string, std::optional<std::string>> FAntes;
};

} // namespace nTeste
