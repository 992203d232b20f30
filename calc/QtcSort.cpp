// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/QtcSort_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvenar::calc::detail {

namespace {

static_assert(kCorrectedCount <= 32 && kCorrectedCount > 24, "27 values in four registers");
constexpr std::int16_t kPadding = INT16_MAX; // sorts after every value

#if defined(__SSE2__)

// Bitonic sort of 32 16-bit values in four SSE2 registers, value i in lane
// i % 8 of register i / 8: 15 stages of compare-exchanges, eight at a time,
// no branch. About a third of the instructions of the scalar network.
struct Lanes
{
    __m128i r[4];
};

// The value J places away in the same register.
template <int J> inline __m128i Partner(__m128i x)
{
    if constexpr (J == 4)
        return _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2));
    else if constexpr (J == 2)
        return _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1));
    else
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1)),
                                   _MM_SHUFFLE(2, 3, 0, 1));
}

// The lanes that keep the smaller of a pair at stage (K, J): those below
// their partner in a block sorted upwards, above it in one sorted downwards.
template <int K, int J> struct MinLanes
{
    alignas(16) static constexpr std::array<std::array<std::int16_t, 8>, 4> mask = [] {
        std::array<std::array<std::int16_t, 8>, 4> m{};
        for (int i = 0; i < 32; ++i)
            m[i / 8][i % 8] = ((i & J) == 0) == ((i & K) == 0) ? -1 : 0;
        return m;
    }();
};

template <int K, int J, int R> inline void StageRegister(Lanes &v)
{
    constexpr bool ascending = ((R * 8) & K) == 0; // for K >= 8, one direction per register
    if constexpr (J >= 8) {
        constexpr int D = J / 8;
        if constexpr ((R & D) == 0) {
            const __m128i mn = _mm_min_epi16(v.r[R], v.r[R + D]);
            const __m128i mx = _mm_max_epi16(v.r[R], v.r[R + D]);
            v.r[R] = ascending ? mn : mx;
            v.r[R + D] = ascending ? mx : mn;
        }
    } else {
        const __m128i s = Partner<J>(v.r[R]);
        const __m128i mn = _mm_min_epi16(v.r[R], s);
        const __m128i mx = _mm_max_epi16(v.r[R], s);
        if constexpr (J == 4) {
            // Both halves hold the pairs' minima in mn, their maxima in mx.
            v.r[R] = ascending ? _mm_unpacklo_epi64(mn, mx) : _mm_unpacklo_epi64(mx, mn);
        } else {
            const __m128i m =
                _mm_load_si128(reinterpret_cast<const __m128i *>(MinLanes<K, J>::mask[R].data()));
            v.r[R] = _mm_or_si128(_mm_and_si128(m, mn), _mm_andnot_si128(m, mx));
        }
    }
}

template <int K, int J> inline void Stage(Lanes &v)
{
    StageRegister<K, J, 0>(v);
    StageRegister<K, J, 1>(v);
    StageRegister<K, J, 2>(v);
    StageRegister<K, J, 3>(v);
    if constexpr (J > 1)
        Stage<K, J / 2>(v);
}

template <int K> inline void Merges(Lanes &v)
{
    Stage<K, K / 2>(v);
    if constexpr (K < 32)
        Merges<K * 2>(v);
}

// The sum of the four 32-bit lanes.
inline std::int64_t LaneSum(__m128i x)
{
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), x);
    return std::int64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

#endif

} // namespace

bool SortShortQtc(const ShortCorrectedValues &values, ShortQtcOrder &out)
{
#if defined(__SSE2__)
    Lanes v;
    for (int r = 0; r < 4; ++r)
        v.r[r] = _mm_load_si128(reinterpret_cast<const __m128i *>(values.values.data() + 8 * r));
    // With the padding still zero. Each 32-bit lane adds four pairs of squares,
    // at most 8 * 8000^2 within the bound: no overflow (and beyond it, the
    // sums are not used).
    const __m128i ones = _mm_set1_epi16(1);
    __m128i sum = _mm_setzero_si128();
    __m128i squares = _mm_setzero_si128();
    for (const __m128i &r : v.r) {
        sum = _mm_add_epi32(sum, _mm_madd_epi16(r, ones));
        squares = _mm_add_epi32(squares, _mm_madd_epi16(r, r));
    }
    alignas(16) static constexpr std::array<std::int16_t, 8> kPad = [] {
        std::array<std::int16_t, 8> pad{};
        for (int lane = kCorrectedCount - 24; lane < 8; ++lane)
            pad[static_cast<std::size_t>(lane)] = kPadding;
        return pad;
    }();
    v.r[3] = _mm_or_si128(v.r[3], _mm_load_si128(reinterpret_cast<const __m128i *>(kPad.data())));
    Merges<2>(v);
    for (int r = 0; r < 4; ++r)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out.sorted.data() + 8 * r), v.r[r]);
    if (out.sorted[0] < -kShortQtcBound || out.sorted[kCorrectedCount - 1] > kShortQtcBound)
        return false;
    out.sum = LaneSum(sum);
    out.sumOfSquares = LaneSum(squares);
    return true;
#else
    out.sum = 0;
    out.sumOfSquares = 0;
    for (std::size_t i = 0; i < out.sorted.size(); ++i) {
        if (i >= kCorrectedCount) {
            out.sorted[i] = kPadding;
            continue;
        }
        const int x = values.values[i];
        if (x < -kShortQtcBound || x > kShortQtcBound)
            return false;
        out.sorted[i] = static_cast<std::int16_t>(x);
        out.sum += x;
        out.sumOfSquares += static_cast<std::int64_t>(x) * x;
    }
    std::sort(out.sorted.begin(), out.sorted.begin() + kCorrectedCount);
    return true;
#endif
}

} // namespace tolvenar::calc::detail

namespace tolvenar::calc {

namespace {

// The results hold the 27 corrected values side by side, Bazett to Todt, in
// kCorrectedFields order (checked here at both ends, and value by value by
// the statistics tests): they are read as one block of doubles.
constexpr bool CorrectedResultsAtTheEnds()
{
    return kCorrectedResults.front() == &TQTResults::BAZETT &&
           kCorrectedResults.back() == &TQTResults::TODT;
}
static_assert(CorrectedResultsAtTheEnds(), "corrected results from BAZETT to TODT");
static_assert(offsetof(TQTResults, TODT) - offsetof(TQTResults, BAZETT) ==
                  (kCorrectedCount - 1) * sizeof(double),
              "the corrected results side by side");

std::int16_t Saturated(int v)
{
    return static_cast<std::int16_t>(std::clamp(v, int{INT16_MIN}, int{INT16_MAX}));
}

} // namespace

ShortCorrectedValues ShortCorrectedValuesOf(const TQTResults &results)
{
    ShortCorrectedValues out;
    double block[28] = {};
    std::memcpy(block, reinterpret_cast<const char *>(&results) + offsetof(TQTResults, BAZETT),
                sizeof(double) * kCorrectedCount);
#if defined(__SSE2__)
    // Two values per conversion, truncated as the int conversion does; then
    // saturated to 16 bits, eight per register.
    __m128i wide[7];
    for (int k = 0; k < 7; ++k) {
        const __m128i low = _mm_cvttpd_epi32(_mm_loadu_pd(block + 4 * k));
        const __m128i high = _mm_cvttpd_epi32(_mm_loadu_pd(block + 4 * k + 2));
        wide[k] = _mm_unpacklo_epi64(low, high);
    }
    // The 28th place read a zero.
    for (int r = 0; r < 4; ++r) {
        const __m128i second = r < 3 ? wide[2 * r + 1] : _mm_setzero_si128();
        _mm_store_si128(reinterpret_cast<__m128i *>(out.values.data() + 8 * r),
                        _mm_packs_epi32(wide[2 * r], second));
    }
#else
    for (std::size_t i = 0; i < kCorrectedCount; ++i)
        out.values[i] = Saturated(static_cast<int>(block[i]));
#endif
    return out;
}

ShortCorrectedValues ShortCorrectedValuesOf(const CorrectedValues &values)
{
    ShortCorrectedValues out;
    for (std::size_t i = 0; i < kCorrectedCount; ++i)
        out.values[i] = Saturated(values[i]);
    return out;
}

} // namespace tolvenar::calc
