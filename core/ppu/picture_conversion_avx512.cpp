#include "core/ppu/picture_conversion_avx512.h"

#include <immintrin.h>

#include <cstdint>

#include "core/record/machine_state.h"
#include "core/ppu/renderer.h"

// Built without instruction-set flags: only these functions use AVX-512, and
// only after vectorConversionRuns() said the processor has it.
#define VECTOR_CODE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace varkel {

namespace {

// Where each byte of a block of 64 pixels goes in the frame buffer: output
// vector k, byte j is byte `n % depth` of pixel `n / depth`, n = 64k + j.
// Its index names that pixel in the look-up of byte 0 or, with bit 6, of
// byte 1 (for a two-source permute), or in the look-up of byte 2 (a
// one-source permute reads bits 0-5 only). The masks say which bytes come
// from bytes 0-1 and which from byte 2; the fourth byte of a 32-bit pixel is
// always 0 (see pixelBytes), so it is in neither.
struct BlockLayout {
    uint8_t index[4][64];
    uint64_t fromFirstTwo[4];
    uint64_t fromThird[4];
};

constexpr BlockLayout layoutOf(int depth) {
    BlockLayout layout{};
    for (int k = 0; k < depth; ++k) {
        for (int j = 0; j < 64; ++j) {
            const int n = 64 * k + j, pixel = n / depth, byte = n % depth;
            layout.index[k][j] = static_cast<uint8_t>(pixel | (byte == 1 ? 64 : 0));
            if (byte < 2) layout.fromFirstTwo[k] |= uint64_t{1} << j;
            if (byte == 2) layout.fromThird[k] |= uint64_t{1} << j;
        }
    }
    return layout;
}

constexpr BlockLayout BlockLayouts[5] = {{}, layoutOf(1), layoutOf(2), layoutOf(3), layoutOf(4)};

// The 128-byte half of a byte plane each colour number reads: numbers from
// 192 up lose bit 6 as well, as colour n AND $3F is not always colour n AND
// $7F there (the four extras sit at 64-67); bit 7 the permutes ignore.
VECTOR_CODE inline __m512i planeIndexes(__m512i colours) {
    const __m512i bit7AsBit6 = _mm512_srli_epi16(colours, 1);
    return _mm512_ternarylogic_epi32(colours, bit7AsBit6, _mm512_set1_epi8(0x40), 0x70);  // a & ~(b & c)
}

struct Planes {
    __m512i low[3], high[3];
};

VECTOR_CODE inline __m512i lookUp(const Planes& planes, int byte, __m512i indexes) {
    return _mm512_permutex2var_epi8(planes.low[byte], indexes, planes.high[byte]);
}

template <int Depth>
VECTOR_CODE inline void convertBlock(__m512i colours, const Planes& planes, uint8_t* out) {
    const BlockLayout& layout = BlockLayouts[Depth];
    const __m512i indexes = planeIndexes(colours);
    const __m512i first = lookUp(planes, 0, indexes);
    if constexpr (Depth == 1) {
        _mm512_storeu_si512(out, first);
        return;
    } else {
        const __m512i second = lookUp(planes, 1, indexes);
        __m512i third = _mm512_setzero_si512();
        if constexpr (Depth > 2) third = lookUp(planes, 2, indexes);
        for (int k = 0; k < Depth; ++k) {
            const __m512i index = _mm512_loadu_si512(layout.index[k]);
            __m512i bytes = _mm512_maskz_permutex2var_epi8(layout.fromFirstTwo[k], first, index, second);
            if constexpr (Depth > 2) bytes = _mm512_mask_permutexvar_epi8(bytes, layout.fromThird[k], index, third);
            _mm512_storeu_si512(out + 64 * k, bytes);
        }
    }
}

// The row's colour numbers, and whether they differ from those it was last
// converted from.
struct RowColours {
    __m512i block[4];
    bool changed;
};

VECTOR_CODE inline RowColours readRow(const uint8_t* colours, const uint8_t* converted) {
    RowColours row;
    __m512i differences = _mm512_setzero_si512();
    for (int i = 0; i < 4; ++i) {
        row.block[i] = _mm512_loadu_si512(colours + 64 * i);
        differences = _mm512_or_si512(differences, _mm512_xor_si512(row.block[i], _mm512_loadu_si512(converted + 64 * i)));
    }
    row.changed = _mm512_test_epi64_mask(differences, differences) != 0;
    return row;
}

template <int Depth>
VECTOR_CODE void convertRows(bool everyRow) {
    RendererState& renderer = machine.renderer;
    for (int y = 0; y < PictureRows; ++y) {
        uint8_t* converted = renderer.convertedColours[y];
        const uint8_t emphasis = renderer.rowEmphasis[y];
        const RowColours row = readRow(pictureColours(y), converted);
        if (!everyRow && renderer.convertedEmphasis[y] == emphasis && !row.changed) continue;
        Planes planes;
        for (int byte = 0; byte < (Depth < 3 ? Depth : 3); ++byte) {
            planes.low[byte] = _mm512_loadu_si512(renderer.pixelPlanes[emphasis][byte]);
            planes.high[byte] = _mm512_loadu_si512(renderer.pixelPlanes[emphasis][byte] + 64);
        }
        uint8_t* out = machine.frameBuffer.pixels + y * PictureWidth * Depth;
        for (int i = 0; i < 4; ++i) {
            convertBlock<Depth>(row.block[i], planes, out + 64 * Depth * i);
            _mm512_storeu_si512(converted + 64 * i, row.block[i]);
        }
        renderer.convertedEmphasis[y] = emphasis;
    }
}

}  // namespace

bool vectorConversionRuns() {
    __builtin_cpu_init();  // may run before the constructors that would do it
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

VECTOR_CODE void convertChangedRowsVector(int depth, bool everyRow) {
    switch (depth) {
        case 1: convertRows<1>(everyRow); break;
        case 2: convertRows<2>(everyRow); break;
        case 3: convertRows<3>(everyRow); break;
        case 4: convertRows<4>(everyRow); break;
        default: break;
    }
}

}  // namespace varkel
