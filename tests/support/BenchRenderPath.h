// Where bench_render is, for the tests of it: null when the benchmarks are
// not built (tests/CMakeLists.txt defines the path on those tests only).
#pragma once

#ifdef ZANDREL_BENCH_RENDER_PATH
inline const char* const kBenchRenderPath = ZANDREL_BENCH_RENDER_PATH;
#else
inline const char* const kBenchRenderPath = nullptr;
#endif
