// The title claim's cases that every system's backend passes, written once and run by the
// unit tier (POSIX, X11) and the Windows tier, each with its own other launch:
//
//   struct TSistema {
//       using TOutro = ...;     // a helper program started with a title: Assumiu(), Matar()
//       bool Pronto() const;    // whether the cases can run here (what they need has started)
//       std::string Motivo() const; // why not
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Posix, TituloEntreProcessos, TSistema);
//
// A TSistema is made for each case and lives as long as it.
#pragma once

#include "platform/nPlatform_U.h"
#include "support/nJanelaUnica_U.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace nCasosTitulo {

// A title no other test uses, here or in a run beside this one; the same for the same base
// within a test.
inline std::string TituloUnico(const std::string& base) {
    static const std::string execucao =
        std::to_string(std::random_device{}()) + " " +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return base + " " + info->name() + " " + execucao;
}

template <class TSistema> class TituloEntreProcessos : public ::testing::Test {
protected:
    using TOutro = typename TSistema::TOutro;
    void SetUp() override {
        if (!FSistema.Pronto())
            GTEST_SKIP() << FSistema.Motivo();
    }
    // Whether another launch could claim the title now.
    static bool OutroAssumiria(const std::string& titulo) { return TOutro(titulo).Assumiu(); }

    TSistema FSistema;
};

TYPED_TEST_SUITE_P(TituloEntreProcessos);

TYPED_TEST_P(TituloEntreProcessos, UmDonoPorVezEDonoMortoNaoPrende) {
    const std::string titulo = TituloUnico("Orvane - Atendimento - ção");
    EXPECT_FALSE(nPlatform::AssumirTitulo(""));
    EXPECT_FALSE(this->OutroAssumiria("")) << "an empty title is never claimed";

    typename TestFixture::TOutro dono(titulo);
    ASSERT_TRUE(dono.Assumiu());
    EXPECT_FALSE(nPlatform::AssumirTitulo(titulo)) << "held by a live process";
    EXPECT_FALSE(this->OutroAssumiria(titulo));
    EXPECT_TRUE(nPlatform::AssumirTitulo(titulo + " 2")) << "another title is free";
    EXPECT_FALSE(this->OutroAssumiria(titulo + " 2"));

    // Killed: what it held is free again.
    dono.Matar();
    EXPECT_TRUE(nPlatform::AssumirTitulo(titulo)) << "the killed holder's claim stayed";
    EXPECT_TRUE(nPlatform::AssumirTitulo(titulo)) << "the holder asks again";
    EXPECT_FALSE(this->OutroAssumiria(titulo));
}

TYPED_TEST_P(TituloEntreProcessos, DonoQueTerminaSemJanelaPassaOTitulo) {
    using namespace std::chrono_literals;
    const std::string titulo = TituloUnico("Orvane - Atendimento - Fim");
    typename TestFixture::TOutro dono(titulo);
    ASSERT_TRUE(dono.Assumiu());
    // The holder ends without a window (a refused launch) while this one waits for it: this
    // one goes on and holds the title.
    std::thread fim([&] {
        std::this_thread::sleep_for(300ms);
        dono.Matar();
    });
    EXPECT_FALSE(nSuporte::AssumirTituloOuTrazerJanela(titulo));
    fim.join();
    EXPECT_FALSE(this->OutroAssumiria(titulo)) << "the title did not pass to the waiting launch";
}

TYPED_TEST_P(TituloEntreProcessos, DonoSemJanelaNoPrazoDeixaSeguir) {
    using namespace std::chrono_literals;
    const std::string titulo = TituloUnico("Orvane - Atendimento - Prazo");
    typename TestFixture::TOutro dono(titulo);
    ASSERT_TRUE(dono.Assumiu());
    EXPECT_FALSE(nSuporte::AssumirTituloOuTrazerJanela(titulo, 500ms));
    EXPECT_FALSE(nPlatform::AssumirTitulo(titulo)) << "the holder still has it";
}

REGISTER_TYPED_TEST_SUITE_P(TituloEntreProcessos, UmDonoPorVezEDonoMortoNaoPrende,
                            DonoQueTerminaSemJanelaPassaOTitulo, DonoSemJanelaNoPrazoDeixaSeguir);

} // namespace nCasosTitulo
