// Speed of the picture work that printing and the picture commands do on
// large pictures: a 3000 x 2000 24-bit photo-like picture through a quarter
// turn, resampling to 50 %, photo correction and each two-colour method,
// best of several runs.
// Usage: editor_mono_bench [runs per step]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/imaging/MonoConverter.h"

namespace {

// A packed DIB on the process heap: smooth gradients with noise.
BYTE* MakePhoto(LONG w, LONG h) {
  const size_t stride = (static_cast<size_t>(w) * 24 + 31) / 32 * 4;
  const size_t total = 54 + stride * h;
  BYTE* p = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, total));
  if (p == NULL) return NULL;
  BITMAPFILEHEADER bf = {};
  bf.bfType = 0x4D42;
  bf.bfSize = static_cast<DWORD>(total);
  bf.bfOffBits = 54;
  memcpy(p, &bf, 14);
  BITMAPINFOHEADER bi = {};
  bi.biSize = 40;
  bi.biWidth = w;
  bi.biHeight = h;
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  memcpy(p + 14, &bi, 40);
  unsigned seed = 1;
  for (LONG y = 0; y < h; ++y) {
    BYTE* row = p + 54 + stride * y;
    for (LONG x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) % 31) - 15;
      const int v[3] = {static_cast<int>((x + y) * 255 / (w + h)) + noise, static_cast<int>(y * 255 / h) - noise,
                        static_cast<int>(x * 255 / w) + noise};
      for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<BYTE>(v[c] < 0 ? 0 : (v[c] > 255 ? 255 : v[c]));
    }
  }
  return p;
}

double Milliseconds(const LARGE_INTEGER& t0, const LARGE_INTEGER& t1, const LARGE_INTEGER& freq) {
  return 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Times one step of the DIB layer: make() returns a new block (freed here),
// null on failure.
template <class F>
bool TimeStep(const char* name, int runs, const LARGE_INTEGER& freq, F make) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    BYTE* pOut = make();
    QueryPerformanceCounter(&t1);
    if (pOut == NULL) {
      printf("%-30s failed\n", name);
      return false;
    }
    DibFree(pOut);
    const double ms = Milliseconds(t0, t1, freq);
    if (ms < best) best = ms;
  }
  printf("%-30s %8.1f ms\n", name, best);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? atoi(argv[1]) : 5;
  const LONG w = 3000, h = 2000;
  BYTE* pPhoto = MakePhoto(w, h);
  if (pPhoto == NULL) {
    fprintf(stderr, "out of memory\n");
    return 1;
  }
  const struct {
    const char* name;
    LONG method;
    LONG emphasis;
  } methods[] = {
      {"ordered dither", MONO_METHOD_DITHER, 0},     {"ordered dither with emphasis", MONO_METHOD_DITHER, 1},
      {"error diffusion", MONO_METHOD_DIFFUSION, 0}, {"outline", MONO_METHOD_OUTLINE, 0},
      {"threshold", MONO_METHOD_THRESHOLD, 0},
  };
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  printf("%ld x %ld, 24 bits, best of %d runs\n", static_cast<long>(w), static_cast<long>(h), runs);
  int failures = 0;
  // The turn frees its input, so it turns a copy; the copy is made outside
  // the timing.
  {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
      BYTE* pCopy = CopyPackedDib(pPhoto);
      LARGE_INTEGER t0, t1;
      QueryPerformanceCounter(&t0);
      BYTE* pOut = RotateDib(pCopy, 90, 0);
      QueryPerformanceCounter(&t1);
      if (pOut == NULL) {
        ++failures;
        break;
      }
      DibFree(pOut);
      const double ms = Milliseconds(t0, t1, freq);
      if (ms < best) best = ms;
    }
    printf("%-30s %8.1f ms\n", "quarter turn", best);
  }
  if (!TimeStep("resampling to 50 %", runs, freq, [&] { return ResampleDib(pPhoto, 50, 50); })) ++failures;
  PHOTO_PARAMS params;
  GetPhotoParams(4, &params);
  if (!TimeStep("photo correction", runs, freq, [&] { return PhotoCorrect(pPhoto, params, FALSE); })) ++failures;
  params.bSharpen = 1;
  if (!TimeStep("photo correction, sharpened", runs, freq, [&] { return PhotoCorrect(pPhoto, params, FALSE); }))
    ++failures;
  for (const auto& m : methods) {
    MONO_SETTINGS s;
    SetDefaultMonoSettings(&s);
    s.nMethod = m.method;
    s.nEmphasis = m.emphasis;
    CMonoConverter converter(&s, NULL);
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
      LARGE_INTEGER t0, t1;
      QueryPerformanceCounter(&t0);
      BYTE* pOut = converter.Convert(pPhoto);
      QueryPerformanceCounter(&t1);
      if (pOut == NULL) {
        ++failures;
        break;
      }
      HeapFree(GetProcessHeap(), 0, pOut);
      const double ms = Milliseconds(t0, t1, freq);
      if (ms < best) best = ms;
    }
    printf("%-30s %8.1f ms\n", m.name, best);
  }
  HeapFree(GetProcessHeap(), 0, pPhoto);
  return failures == 0 ? 0 : 1;
}
