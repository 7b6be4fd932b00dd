// How long the client waits for a service that has gone silent. Each bound is a number of
// seconds with its default; the environment may set another (a site with unusual links, the
// tests), read each time the bound starts:
//   ORVANE_LIMITE_CARGA_S           a window's first page load, from its browser's creation to
//                                   the load's end (default 30); then it counts as a load error
//   ORVANE_LIMITE_CONEXAO_UPLOAD_S  an upload's connection, TLS and proxy included (default 30)
//   ORVANE_LIMITE_UPLOAD_PARADO_S   an upload during which no byte moves either way (default
//                                   60); an upload that keeps moving has no bound at all
// A value that is not a whole number from 1 to 86,400 gives the default.
#pragma once

namespace nUpload {

inline constexpr int KSegundosLimiteCarga = 30;
inline constexpr int KSegundosConexaoUpload = 30;
inline constexpr int KSegundosUploadParado = 60;

int SegundosLimiteCarga();
int SegundosConexaoUpload();
int SegundosUploadParado();

} // namespace nUpload
