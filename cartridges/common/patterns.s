; The pattern tables of the project's cartridges. Both tables hold the same
; tiles (numbers in nes.inc), drawn twice by table.inc: table 0 as written,
; table 1 with colours 1 and 2 traded and its letters inverted, so a picture
; shows at once which table a tile came from.

.include "nes.inc"

.linecont +

; One byte of a pattern plane from a row string of colour digits: the pixels
; whose colour is `c` ('1' or '2') or '3', which lies in both planes.
.macro plane_byte s, c
    .byte (((.strat(s, 0) = c) | (.strat(s, 0) = '3')) << 7) | (((.strat(s, 1) = c) | (.strat(s, 1) = '3')) << 6) | \
          (((.strat(s, 2) = c) | (.strat(s, 2) = '3')) << 5) | (((.strat(s, 3) = c) | (.strat(s, 3) = '3')) << 4) | \
          (((.strat(s, 4) = c) | (.strat(s, 4) = '3')) << 3) | (((.strat(s, 5) = c) | (.strat(s, 5) = '3')) << 2) | \
          (((.strat(s, 6) = c) | (.strat(s, 6) = '3')) << 1) | (((.strat(s, 7) = c) | (.strat(s, 7) = '3')))
.endmacro

.macro plane c, r0, r1, r2, r3, r4, r5, r6, r7
    plane_byte r0, c
    plane_byte r1, c
    plane_byte r2, c
    plane_byte r3, c
    plane_byte r4, c
    plane_byte r5, c
    plane_byte r6, c
    plane_byte r7, c
.endmacro

; One tile from eight rows of colour digits ('.' is 0); table 1 trades the
; planes, so its colours 1 and 2 trade places.
.macro tile r0, r1, r2, r3, r4, r5, r6, r7
    .if ::TABLE_STYLE = 0
        plane '1', r0, r1, r2, r3, r4, r5, r6, r7
        plane '2', r0, r1, r2, r3, r4, r5, r6, r7
    .else
        plane '2', r0, r1, r2, r3, r4, r5, r6, r7
        plane '1', r0, r1, r2, r3, r4, r5, r6, r7
    .endif
.endmacro

; A letter row of five columns ('#' set), placed one column in so that
; letters side by side keep a gap; `invert` gives the row's complement.
.macro glyph_byte s, invert
    .byte <(invert ^ ((((.strat(s, 0) = '#') << 6) | ((.strat(s, 1) = '#') << 5) | ((.strat(s, 2) = '#') << 4) | \
                      ((.strat(s, 3) = '#') << 3) | ((.strat(s, 4) = '#') << 2))))
.endmacro

.macro glyph_plane invert, r0, r1, r2, r3, r4, r5, r6
    glyph_byte r0, invert
    glyph_byte r1, invert
    glyph_byte r2, invert
    glyph_byte r3, invert
    glyph_byte r4, invert
    glyph_byte r5, invert
    glyph_byte r6, invert
    .byte <invert
.endmacro

; A letter of seven rows. Table 0: colour 1 on transparent; table 1: colour 2
; on colour 1.
.macro glyph r0, r1, r2, r3, r4, r5, r6
    .if ::TABLE_STYLE = 0
        glyph_plane 0, r0, r1, r2, r3, r4, r5, r6
        .res 8, 0
    .else
        glyph_plane $FF, r0, r1, r2, r3, r4, r5, r6
        glyph_plane 0, r0, r1, r2, r3, r4, r5, r6
    .endif
.endmacro

.segment "CHARS"

TABLE_STYLE .set 0
.scope table0
    .include "table.inc"
.endscope

TABLE_STYLE .set 1
.scope table1
    .include "table.inc"
.endscope
