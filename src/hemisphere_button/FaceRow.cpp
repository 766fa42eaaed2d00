#include "hemisphere_button/FaceRow.h"

#include <cmath>

#include "hemisphere_button/HemiMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zb6 {

namespace {

// One column i, pixel by pixel, as the face rule states it.
void ShadeColumn(const TFaceRow& row, int i, double u, int red, int green, int blue, double atten) {
  const double v = row.V;
  const double w = 1.0 - std::sqrt(u * u + v * v);
  const int xR = row.Right + i;
  const int xL = row.Left - i;
  const bool right = xR >= 0 && xR < row.Width;
  const bool left = xL >= 0 && xL < row.Width;
  const auto put = [&](TColor* out, TColor* in, int x, double nx, double ny) {
    const TAttenuatedPair c = ShadedFaceColors(red, green, blue, atten, nx, ny, w);
    out[x] = c.Lit;
    in[x] = c.Unlit;
  };
  if (right && row.OutTop != nullptr) put(row.OutTop, row.InTop, xR, u, -v);
  if (right && row.OutBottom != nullptr) put(row.OutBottom, row.InBottom, xR, u, v);
  if (left && row.OutBottom != nullptr) put(row.OutBottom, row.InBottom, xL, -u, v);
  if (left && row.OutTop != nullptr) put(row.OutTop, row.InTop, xL, -u, -v);
}

#if defined(__SSE2__)

// Two columns at once. The arithmetic is the scalar rule's, operation for operation (no fused
// multiply-add, the same order of sums), so every value is the same to the last bit; the
// rounding of c * f is the processor's conversion, which rounds halves to even in the default
// rounding mode (checked before this runs).
class TTwoColumns {
 public:
  TTwoColumns(const TFaceRow& row, int red, int green, int blue, double atten)
      : row_(row),
        red_(_mm_set1_pd(red)),
        green_(_mm_set1_pd(green)),
        blue_(_mm_set1_pd(blue)),
        redInt_(_mm_set1_epi32(red)),
        greenInt_(_mm_set1_epi32(green)),
        blueInt_(_mm_set1_epi32(blue)),
        atten_(_mm_set1_pd(atten)),
        vv_(_mm_set1_pd(row.V * row.V)),
        // (-k * ny) for ny = -v and ny = v; -k * -v is k * v to the bit.
        kvUp_(_mm_set1_pd(-kLight * -row.V)),
        kvDown_(_mm_set1_pd(-kLight * row.V)) {}

  // Columns i and i + 1.
  void Shade(int i, const double* columnU) {
    const __m128d u = _mm_loadu_pd(columnU + i);
    const __m128d w = _mm_sub_pd(_mm_set1_pd(1.0), _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(u, u), vv_)));
    const __m128d kw = _mm_mul_pd(_mm_set1_pd(kLight), w);
    const __m128d kuRight = _mm_mul_pd(_mm_set1_pd(-kLight), u);                       // nx = u
    const __m128d kuLeft = _mm_mul_pd(_mm_set1_pd(-kLight), _mm_xor_pd(u, signBit_));  // nx = -u
    // LightingTerm(nx, ny, w) * atten = ((-k nx + -k ny) + k w) * atten.
    const auto factor = [&](__m128d ku, __m128d kv) {
      return _mm_mul_pd(_mm_add_pd(_mm_add_pd(ku, kv), kw), atten_);
    };
    const int xR = row_.Right + i;
    const int xL = row_.Left - i;
    Put(row_.OutTop, row_.InTop, xR, false, factor(kuRight, kvUp_));
    Put(row_.OutBottom, row_.InBottom, xR, false, factor(kuRight, kvDown_));
    Put(row_.OutBottom, row_.InBottom, xL, true, factor(kuLeft, kvDown_));
    Put(row_.OutTop, row_.InTop, xL, true, factor(kuLeft, kvUp_));
  }

 private:
  // round(clamp(c * f, -512, 512)) in int lanes 0 and 1; f is finite.
  static __m128i Delta(__m128d c, __m128d f) {
    const __m128d x =
        _mm_min_pd(_mm_max_pd(_mm_mul_pd(c, f), _mm_set1_pd(-512.0)), _mm_set1_pd(512.0));
    return _mm_cvtpd_epi32(x);
  }

  // red + 256 green + 65536 blue of two pixels, each channel clamped to 0..255. The saturating
  // packs do the clamping: the values lie within -512..767, inside 16 bits.
  static __m128i Pack(__m128i red, __m128i green, __m128i blue) {
    const __m128i zero = _mm_setzero_si128();
    const auto bytes = [&zero](__m128i c) {
      const __m128i b8 = _mm_packus_epi16(_mm_packs_epi32(c, zero), zero);
      return _mm_unpacklo_epi16(_mm_unpacklo_epi8(b8, zero), zero);
    };
    return _mm_or_si128(_mm_or_si128(bytes(red), _mm_slli_epi32(bytes(green), 8)),
                        _mm_slli_epi32(bytes(blue), 16));
  }

  // The two pixels of one quadrant: columns x and x + 1 on the right half, x and x - 1 on the
  // left half.
  void Put(TColor* out, TColor* in, int x, bool leftward, __m128d f) const {
    if (out == nullptr) return;
    const __m128i dRed = Delta(red_, f);
    const __m128i dGreen = Delta(green_, f);
    const __m128i dBlue = Delta(blue_, f);
    __m128i lit = Pack(_mm_add_epi32(redInt_, dRed), _mm_add_epi32(greenInt_, dGreen),
                       _mm_add_epi32(blueInt_, dBlue));
    __m128i unlit = Pack(_mm_sub_epi32(redInt_, dRed), _mm_sub_epi32(greenInt_, dGreen),
                         _mm_sub_epi32(blueInt_, dBlue));
    int first = x;  // the lower of the two columns
    if (leftward) {
      lit = _mm_shuffle_epi32(lit, _MM_SHUFFLE(3, 2, 0, 1));
      unlit = _mm_shuffle_epi32(unlit, _MM_SHUFFLE(3, 2, 0, 1));
      first = x - 1;
    }
    if (first >= 0 && first + 1 < row_.Width) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + first), lit);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(in + first), unlit);
      return;
    }
    // At the edge of the images: each pixel on its own, if inside.
    alignas(16) TColor litPair[4];
    alignas(16) TColor unlitPair[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(litPair), lit);
    _mm_store_si128(reinterpret_cast<__m128i*>(unlitPair), unlit);
    for (int k = 0; k < 2; ++k) {
      const int column = first + k;
      if (column < 0 || column >= row_.Width) continue;
      out[column] = litPair[k];
      in[column] = unlitPair[k];
    }
  }

  const TFaceRow& row_;
  const __m128d signBit_ = _mm_set1_pd(-0.0);  // xor with it negates, as unary minus does
  const __m128d red_;
  const __m128d green_;
  const __m128d blue_;
  const __m128i redInt_;
  const __m128i greenInt_;
  const __m128i blueInt_;
  const __m128d atten_;
  const __m128d vv_;
  const __m128d kvUp_;
  const __m128d kvDown_;
};

// The conversion rounds by the processor's rounding mode, which nothing in this program
// changes; should something else have, the scalar rule runs instead.
bool RoundsToNearest() {
  return (_mm_getcsr() & _MM_ROUND_MASK) == _MM_ROUND_NEAREST;
}

#endif

}  // namespace

void ShadePlainFaceRow(const TFaceRow& row, const double* columnU, int red, int green, int blue,
                       double atten) {
  int i = 0;
#if defined(__SSE2__)
  // A factor beyond this size (or not a number) leaves the clamped range of the two-column
  // code; the scalar rule handles it.
  if (std::fabs(atten) <= 1e300 && RoundsToNearest()) {
    TTwoColumns columns(row, red, green, blue, atten);
    // Within one column the four pixels keep their order; pixels of different columns never
    // coincide, so two columns may be written quadrant by quadrant.
    for (; i + 1 <= row.Half; i += 2) columns.Shade(i, columnU);
  }
#endif
  for (; i <= row.Half; ++i) ShadeColumn(row, i, columnU[i], red, green, blue, atten);
}

}  // namespace zb6
