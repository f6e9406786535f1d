; MMC5 board test: the PRG modes with a bank tag read through every window,
; work RAM banks at $6000 and in a $8000 window with its write protection, both
; CHR register sets in every CHR mode, ExRAM as RAM and as a name table,
; the fill-mode table, the mirroring through $5105, the multiplier and the
; scanline interrupt's flags. Each 8 KB PRG bank holds its number at its
; first byte, each 1 KB CHR page its number throughout (boards-chrrom.cfg).
; The program prints its verdict into the name table.

.include "nes.inc"

.export main, nmi
.import __RAMCODE_LOAD__, __RAMCODE_RUN__

.segment "HEADER"
    .byte "NES", $1A, 8, 4, $50 | MIRROR_VERTICAL, $00
    .res 8, 0

.segment "TAG"
    .byte 15

.zeropage
expect:    .res 8
seen:      .res 4
errors:    .res 1
count:     .res 1
ppu_base:  .res 1
ppu_count: .res 1

.rodata
palette:
    verdict_palette
texts:
    text $2042, "MMC5 BOARD TESTS"
    end_of_texts
passed: .byte "BOARD TESTS PASSED", 0
failed: .byte "BOARD TESTS FAILED", 0

; --- Tables of register writes and the banks they must show ---------------

; PRG: mode, $5114, $5115, $5116, then the tags of $8000, $A000, $C000, $E000.
prg_cases:
    .byte 3, $80, $81, $82,    0,  1,  2, 15
    .byte 3, $87, $8B, $8E,    7, 11, 14, 15
    .byte 2, $80, $85, $89,    4,  5,  9, 15   ; 16 KB: the low bit of $5115 falls away
    .byte 1, $80, $8A, $80,   10, 11, 14, 15   ; and $C000-$FFFF from $5117 ($FF)
    .byte 0, $80, $80, $80,   12, 13, 14, 15   ; 32 KB from $5117
PRG_CASES = 5

; CHR: mode, then eight values for $5120-$5127 or four for $5128-$512B (set
; in the flags byte: 0 A, 1 B), then the eight pages the slots must show.
chr_cases:
    .byte 3, 0,   1, 3, 5, 7, 9, 11, 13, 15,     1, 3, 5, 7, 9, 11, 13, 15
    .byte 3, 1,  20, 21, 22, 23, 0, 0, 0, 0,     20, 21, 22, 23, 20, 21, 22, 23
    .byte 2, 0,   0, 1, 0, 2, 0, 3, 0, 4,        2, 3, 4, 5, 6, 7, 8, 9
    .byte 2, 1,   0, 5, 0, 7, 0, 0, 0, 0,        10, 11, 14, 15, 10, 11, 14, 15
    .byte 1, 0,   0, 0, 0, 3, 0, 0, 0, 5,        12, 13, 14, 15, 20, 21, 22, 23
    .byte 1, 1,   0, 0, 0, 6, 0, 0, 0, 0,        24, 25, 26, 27, 24, 25, 26, 27
    .byte 0, 0,   0, 0, 0, 0, 0, 0, 0, 2,        16, 17, 18, 19, 20, 21, 22, 23
    .byte 0, 1,   0, 0, 0, 1, 0, 0, 0, 0,        8, 9, 10, 11, 12, 13, 14, 15
CHR_CASES = 8
CHR_CASE_SIZE = 18

.code

main:
    sei
    ldx #0
:   lda __RAMCODE_LOAD__, x
    sta __RAMCODE_RUN__, x
    inx
    bne :-
    jsr run_tests
    lda #$44                ; vertical: windows 0, 1, 0, 1
    sta $5105
    prepare_screen palette, texts
    print_verdict {lda errors}
    jsr start_rendering
:   jmp :-

nmi:
    pha
    jsr scroll_home
    pla
    rti

.include "boards-checks.inc"

.macro expect_byte address, want
    lda address
    cmp #want
    beq :+
    jsr note_error
:
.endmacro

; Reads the PPU byte at $hhll (X = hh, Y = ll) into A.
ppu_peek:
    bit PPUSTATUS
    stx PPUADDR
    sty PPUADDR
    lda PPUDATA
    lda PPUDATA
    rts

; --- PRG ------------------------------------------------------------------

walk_prg:
    lda #0
    sta count
    ldy #0
@case:
    lda prg_cases, y
    sta $5100
    lda prg_cases+1, y
    sta $5114
    lda prg_cases+2, y
    sta $5115
    lda prg_cases+3, y
    sta $5116
    lda #$FF
    jsr ram_probe
    ldx #0
:   lda seen, x
    cmp prg_cases+4, y
    beq :+
    jsr note_error
:   iny
    inx
    cpx #4
    bne :--
    iny
    iny
    iny
    iny
    inc count
    lda count
    cmp #PRG_CASES
    bne @case
    ; $5117 itself, through RAM: mode 0 with $83 shows banks 0-3.
    lda #0
    sta $5100
    lda #$83
    jsr ram_probe
    ldx #3
:   txa
    cmp seen, x
    beq :+
    jsr note_error
:   dex
    bpl :--
    lda #3                  ; home: mode 3, ROM banks 0-2
    sta $5100
    lda #$80
    sta $5114
    lda #$81
    sta $5115
    lda #$82
    sta $5116
    rts

; --- Work RAM -------------------------------------------------------------

walk_work_ram:
    lda #2                  ; writable only with $5102 = 2 and $5103 = 1
    sta $5102
    lda #1
    sta $5103
    ldx #3                  ; banks 0-3 at $6000, each its own
:   stx $5113
    txa
    ora #$C0
    sta $6000
    dex
    bpl :-
    ldx #3
:   stx $5113
    txa
    ora #$C0
    cmp $6000
    beq :+
    jsr note_error
:   dex
    bpl :--
    lda #$A5
    sta $6000
    lda #$11
    sta $7FFF
    expect_byte $6000, $A5
    expect_byte $7FFF, $11
    lda #$00                ; RAM (bit 7 clear) at $8000
    sta $5114
    expect_byte $8000, $A5
    lda #$5A
    sta $9FFF               ; a write through the window reaches $6000-$7FFF
    expect_byte $7FFF, $5A
    expect_byte $9FFF, $5A
    lda #0                  ; protected: writes are dropped
    sta $5102
    lda #$77
    sta $6000
    sta $8000
    expect_byte $6000, $A5
    expect_byte $8000, $A5
    lda #$80
    sta $5114
    expect_byte $8000, 0
    rts

; --- CHR ------------------------------------------------------------------

walk_chr:
    lda #0
    sta count
    ldy #0
@case:
    lda chr_cases, y
    sta $5101
    lda chr_cases+1, y
    bne @set_b
    ldx #0
:   lda chr_cases+2, y
    sta $5120, x
    iny
    inx
    cpx #8
    bne :-
    jmp @check
@set_b:
    ldx #0
:   lda chr_cases+2, y
    sta $5128, x
    iny
    inx
    cpx #4
    bne :-
    iny
    iny
    iny
    iny
@check:
    ldx #0
:   lda chr_cases+2, y
    sta expect, x
    iny
    inx
    cpx #8
    bne :-
    iny
    iny
    tya
    pha
    lda #$00
    sta ppu_base
    lda #8
    sta ppu_count
    jsr check_ppu
    pla
    tay
    inc count
    lda count
    cmp #CHR_CASES
    bne @case
    rts

; --- ExRAM, name tables, fill mode ------------------------------------------

walk_exram:
    lda #2                  ; RAM the CPU reads and writes
    sta $5104
    lda #$3C
    sta $5C00
    lda #$C3
    sta $5FFF
    expect_byte $5C00, $3C
    expect_byte $5FFF, $C3
    lda #3                  ; read-only
    sta $5104
    lda #$00
    sta $5C00
    expect_byte $5C00, $3C
    lda #$02                ; ExRAM as the name table at $2000
    sta $5105
    ldx #$20
    ldy #$00
    jsr ppu_peek
    cmp #$3C
    beq :+
    jsr note_error
:   lda #0                  ; name-table mode: outside the picture a write stores $00
    sta $5104
    lda #$77
    sta $5FFF
    ldx #$23
    ldy #$FF
    jsr ppu_peek
    cmp #$00
    beq :+
    jsr note_error
:   lda #$42                ; fill mode at $2C00: tile $42, palette 2
    sta $5106
    lda #2
    sta $5107
    lda #$C0
    sta $5105
    ldx #$2C
    ldy #$00
    jsr ppu_peek
    cmp #$42
    beq :+
    jsr note_error
:   ldx #$2F
    ldy #$C0
    jsr ppu_peek
    cmp #$AA
    beq :+
    jsr note_error
:   rts

; Markers in $2000 and $2C00 under vertical mirroring ($5105 = $44), read
; back under horizontal ($50): CIRAM pages 0, 0, 1, 1.
mirror_probe:
    lda #$44
    sta $5105
    bit PPUSTATUS
    lda #$20
    sta PPUADDR
    lda #0
    sta PPUADDR
    lda #$A1
    sta PPUDATA
    lda #$2C
    sta PPUADDR
    lda #0
    sta PPUADDR
    lda #$B2
    sta PPUDATA
    lda #$50
    sta $5105
    lda #$A1
    sta expect
    sta expect+1
    lda #$B2
    sta expect+2
    sta expect+3
    lda #$20
    sta ppu_base
    lda #4
    sta ppu_count
    jmp check_ppu

; --- Multiplier and interrupt ---------------------------------------------

walk_multiplier:
    lda #200
    sta $5205
    lda #150
    sta $5206
    expect_byte $5205, $30  ; 30000 = $7530
    expect_byte $5206, $75
    rts

; The interrupt stays masked: its flags are polled. Line 20 of a drawn
; frame raises it with the in-frame flag set; the read acknowledges it; in
; VBlank the in-frame flag is clear.
walk_irq:
    lda #20
    sta $5203
    lda #$80
    sta $5204
    jsr wait_vblank
    lda #MASK_BACKGROUND
    sta PPUMASK
    lda $5204               ; acknowledge whatever the last frame left
    jsr wait_vblank
    lda $5204
    ldx #0
    ldy #0
@poll:
    lda $5204
    bmi @raised
    dex
    bne @poll
    dey
    bne @poll
    jmp note_error
@raised:
    and #$40
    bne :+
    jsr note_error
:   lda $5204
    bpl :+
    jsr note_error
:   jsr wait_vblank
    lda $5204
    and #$40
    beq :+
    jsr note_error
:   lda #0
    sta PPUMASK
    sta $5204
    rts

run_tests:
    lda #0
    sta errors
    jsr mirror_probe
    jsr walk_prg
    jsr walk_work_ram
    jsr walk_chr
    jsr walk_exram
    jsr walk_multiplier
    jmp walk_irq

; ---------------------------------------------------------------------------
.segment "RAMCODE"

; Writes A to $5117, notes the four windows' tags in `seen` and puts bank
; 15 back at $E000, from RAM as the program's own bank moves.
ram_probe:
    sta $5117
    lda $8000
    sta seen
    lda $A000
    sta seen+1
    lda $C000
    sta seen+2
    lda $E000
    sta seen+3
    lda #$FF
    sta $5117
    rts
