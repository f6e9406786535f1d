; Board tests of the homebrew boards, one board per cartridge (BOARD: 28
; Action 53, 30 UNROM 512, 111 GTROM), on 128 KB of PRG whose 8 KB banks
; hold their own numbers and CHR RAM:
;
; - every PRG bank through every window, in every PRG mode of the board;
; - every CHR RAM bank: each 1 KB page gets its own tag, and all must keep
;   them while the bank register moves;
; - the name tables: Action 53's vertical, horizontal and one-screen modes
;   (the page also from bit 4 of an inner bank write); UNROM 512 wired for
;   one screen (the header's four-screen bit alone), the page from bit 7;
;   GTROM's four name tables in two sets.
;
; The walks run from RAM, as the banks under the program move; UNROM 512's
; latch is written over a byte of the same value (the board's bus conflicts).
; The program prints the verdict into the name table.

.include "nes.inc"

.export main, nmi
.import __RAMCODE_LOAD__, __RAMCODE_RUN__

.segment "HEADER"
.if BOARD = 30
    .byte "NES", $1A, 8, 0, ((BOARD & $0F) << 4) | FOUR_SCREEN, BOARD & $F0
.else
    .byte "NES", $1A, 8, 0, ((BOARD & $0F) << 4) | MIRROR_HORIZONTAL, BOARD & $F0
.endif
    .res 8, 0

; The first byte of the bank the program lives in: its own number.
.segment "TAG"
.if BOARD = 111
    .byte 3
.else
    .byte 15
.endif

.zeropage
expect:    .res 8       ; the banks or bytes the windows must show
errors:    .res 1
bank:      .res 1
ppu_base:  .res 1       ; high byte of the first PPU window that check_ppu reads
ppu_count: .res 1

.rodata
palette:
    verdict_palette
texts:
    text $2042, "BOARD TESTS"
    end_of_texts
passed: .byte "BOARD TESTS PASSED", 0
failed: .byte "BOARD TESTS FAILED", 0
.if BOARD = 30
; Each value at the address of its own number, for the latch's writes.
same_value:
    .repeat 256, i
    .byte i
    .endrepeat
.endif

.code

main:
    ldx #0
:   lda __RAMCODE_LOAD__, x
    sta __RAMCODE_RUN__, x
    lda __RAMCODE_LOAD__ + $100, x
    sta __RAMCODE_RUN__ + $100, x
    lda __RAMCODE_LOAD__ + $200, x
    sta __RAMCODE_RUN__ + $200, x
    lda __RAMCODE_LOAD__ + $300, x
    sta __RAMCODE_RUN__ + $300, x
    inx
    bne :-
    jsr walk_prg
    jsr walk_chr
    jsr probe_name_tables
    prepare_screen palette, texts
    print_verdict {lda errors}
    jsr start_rendering
:   jmp :-

nmi:
    pha
    jsr scroll_home
    pla
    rti

; ---------------------------------------------------------------------------
.segment "RAMCODE"

.include "boards-checks.inc"

; expect[0..3] = A, A+1, A+2, A+3: a 32 KB bank's four windows (A = 4 x bank).
expect_32k:
    ldx #0
    ldy #4
    bne expect_run

; The four PRG windows against expect[0..3].
check_prg:
    ldx #0
:   lda window_high, x
    sta ptr+1
    lda #0
    sta ptr
    tay
    lda (ptr), y
    cmp expect, x
    beq :+
    jsr note_error
:   inx
    cpx #4
    bne :--
    rts
window_high: .byte $80, $A0, $C0, $E0

check_name_tables:
    lda #$20
    sta ppu_base
    lda #4
    sta ppu_count
    bne check_ppu

; Tags the eight 1 KB pages of the CHR bank in `bank` (1 KB page numbers
; 8 x bank ...), then checks them through the slots.
tag_chr_bank:
    lda bank
    asl
    asl
    asl
    sta temp            ; the tag of the page
    ldx #0
:   txa
    pha
    asl
    asl
    tax                 ; the page's PPU high byte
    lda temp
    jsr ppu_poke
    inc temp
    pla
    tax
    inx
    cpx #8
    bne :-
    rts

check_chr_bank:
    lda bank
    asl
    asl
    asl
    ldx #0
    ldy #8
    jsr expect_run
    lda #$00
    sta ppu_base
    lda #8
    sta ppu_count
    jmp check_ppu

; ---------------------------------------------------------------------------
.if BOARD = 28  ; Action 53: a register number at $5000, its value at $8000

.macro a53 register, value
    lda #register
    sta $5000
    lda value
    sta $8000
.endmacro

; 32 KB mode, 32 KB games: the outer bank alone picks the 32 KB.
walk_outer:
    a53 $80, #$00
    lda #0
    sta bank
:   a53 $81, bank
    lda bank
    asl
    asl
    jsr expect_32k
    jsr check_prg
    inc bank
    lda bank
    cmp #4
    bne :-
    rts

; UNROM mode 3, 256 KB games: the inner bank at $8000, the outer bank's top
; half (the last 16 KB here) at $C000.
walk_unrom:
    a53 $80, #$3E
    a53 $81, #3
    lda #0
    sta bank
:   a53 $01, bank
    lda bank
    asl
    ldx #0
    ldy #2
    jsr expect_run
    lda #14
    ldy #2
    jsr expect_run
    jsr check_prg
    inc bank
    lda bank
    cmp #8
    bne :-
    rts

; Mode 2 (UNROM #180): the outer bank's bottom half at $8000, the inner bank
; at $C000.
walk_unrom180:
    a53 $80, #$3A
    lda #0
    sta bank
:   a53 $01, bank
    lda #12
    ldx #0
    ldy #2
    jsr expect_run
    lda bank
    asl
    ldy #2
    jsr expect_run
    jsr check_prg
    inc bank
    lda bank
    cmp #8
    bne :-
    ; back to the program's bank before returning to it
    a53 $80, #$3E
    rts

; 32 KB mode, 64 KB games: inner bit 0 picks the 32 KB inside the outer
; bank's 64 KB; inner 2 wraps to the first.
walk_64k:
    a53 $80, #$12
    a53 $81, #3
    a53 $01, #0
    lda #8
    jsr expect_32k
    jsr check_prg
    a53 $01, #1
    lda #12
    jsr expect_32k
    jsr check_prg
    a53 $01, #2
    lda #8
    jsr expect_32k
    jsr check_prg
    a53 $01, #1
    rts

walk_prg_ram:
    jsr walk_outer
    a53 $81, #$FF       ; the last 32 KB, the program's
    jsr walk_unrom
    jsr walk_unrom180
    jsr walk_64k
    rts

select_chr_bank:
    a53 $00, bank
    rts

; Markers under vertical mirroring, then horizontal, then one screen.
probe_ram:
    a53 $80, #$02
    lda #$A1
    ldx #$20
    jsr ppu_poke
    lda #$B2
    ldx #$2C
    jsr ppu_poke
    a53 $80, #$03
    lda #$A1
    sta expect
    sta expect+1
    lda #$B2
    sta expect+2
    sta expect+3
    jsr check_name_tables
    a53 $80, #$00       ; one screen, page 0
    lda #$A1
    jsr expect_all_four
    jsr check_name_tables
    a53 $01, #$10       ; bit 4 of an inner bank write: page 1
    lda #$B2
    jsr expect_all_four
    jsr check_name_tables
    a53 $80, #$02       ; vertical again: bit 4 is ignored
    a53 $01, #$10
    lda #$A1
    sta expect
    sta expect+2
    lda #$B2
    sta expect+1
    sta expect+3
    jsr check_name_tables
    a53 $80, #$00
    a53 $81, #$FF
    rts

.endif

; ---------------------------------------------------------------------------
.if BOARD = 30  ; UNROM 512: MCCP PPPP, the last 16 KB fixed

; The latch = A, written over a byte that holds the same value.
set_latch:
    tax
    sta same_value, x
    rts

walk_prg_ram:
    lda #0
    sta bank
:   lda bank
    jsr set_latch
    lda bank
    asl
    ldx #0
    ldy #2
    jsr expect_run
    lda #14
    ldy #2
    jsr expect_run
    jsr check_prg
    inc bank
    lda bank
    cmp #8
    bne :-
    lda #0
    jmp set_latch

select_chr_bank:
    lda bank
    asl
    asl
    asl
    asl
    asl
    jmp set_latch

; Wired for one screen: bit 7 picks the page all four windows show.
probe_ram:
    lda #$00
    jsr set_latch
    lda #$A1
    ldx #$20
    jsr ppu_poke
    lda #$80
    jsr set_latch
    lda #$B2
    ldx #$24
    jsr ppu_poke
    lda #$B2
    jsr expect_all_four
    jsr check_name_tables
    lda #$00
    jsr set_latch
    lda #$A1
    jsr expect_all_four
    jmp check_name_tables

.endif

; ---------------------------------------------------------------------------
.if BOARD = 111 ; GTROM: ..NC PPPP at $5000-$5FFF and $7000-$7FFF

walk_prg_ram:
    lda #0
    sta bank
:   lda bank
    sta $5000
    asl
    asl
    jsr expect_32k
    jsr check_prg
    inc bank
    lda bank
    cmp #4
    bne :-
    lda #2
    sta $7FFF           ; the register's second home
    lda #8
    jsr expect_32k
    jsr check_prg
    lda #0
    sta $5FFF
    rts

select_chr_bank:
    lda bank
    asl
    asl
    asl
    asl
    sta $5000
    rts

; Four name tables of their own, and a second set of four behind bit 5.
probe_ram:
    ldx #0
:   stx bank
    lda four_markers, x
    sta expect, x
    pha
    txa
    asl
    asl
    adc #$20
    tax
    pla
    jsr ppu_poke
    ldx bank
    inx
    cpx #4
    bne :-
    jsr check_name_tables
    lda #$20            ; the second set: empty but for what is written there
    sta $5000
    lda #$E5
    ldx #$20
    jsr ppu_poke
    lda #0
    jsr expect_all_four
    lda #$E5
    sta expect
    jsr check_name_tables
    lda #$00            ; the first set again, as it was left
    sta $5000
    ldx #3
:   lda four_markers, x
    sta expect, x
    dex
    bpl :-
    jmp check_name_tables
four_markers: .byte $A1, $B2, $C3, $D4

.endif

; Each window shows A.
expect_all_four:
    ldx #3
:   sta expect, x
    dex
    bpl :-
    rts

; ---------------------------------------------------------------------------
.code

walk_prg:
    jmp walk_prg_ram

; Tags every CHR bank, then checks them all once the tags are in place.
walk_chr:
.if BOARD = 111
    CHR_BANKS = 2
.else
    CHR_BANKS = 4
.endif
    lda #0
    sta bank
:   jsr select_chr_bank
    jsr tag_chr_bank
    inc bank
    lda bank
    cmp #CHR_BANKS
    bne :-
    lda #0
    sta bank
:   jsr select_chr_bank
    jsr check_chr_bank
    inc bank
    lda bank
    cmp #CHR_BANKS
    bne :-
    lda #0
    sta bank
    jmp select_chr_bank

probe_name_tables:
    jmp probe_ram
