; Board tests: what test programs by other authors do to tell boards apart
; and to check them, on one board per cartridge (BOARD is the iNES mapper
; number, CHR_RAM set for a cartridge without CHR ROM).
;
; - Mirroring probe: a marker in $2000 and one in $2C00 under vertical
;   mirroring, then horizontal: the console has two name-table pages, so
;   the markers come back in $2000/$2400 and $2800/$2C00 (MMC1 also shows
;   each page alone in its one-screen modes).
; - Every PRG bank through every window in every mode, with a reset write
;   (bit 7) on MMC1 between the mode changes: each 8 KB bank holds its own
;   number, so a window's first byte says which bank it shows.
; - Every CHR bank through every pattern slot: each 1 KB page of CHR ROM
;   holds its own number; CHR RAM gets its page numbers written first, and
;   must keep them while the selects move.
; - Work RAM at $6000-$7FFF.
;
;
; The latch boards (70, 72, 78, 86, 87, 89, 93, 94, 113, 140, 152, 184) hold
; PRG, CHR and mirroring in one register; on the one-screen ones each page is
; probed alone.
;
; The walks run from RAM, as the banks under the program move. The program
; prints the verdict into the name table.

.include "nes.inc"

.export main, nmi
.import __RAMCODE_LOAD__, __RAMCODE_RUN__

.ifndef CHR_RAM
    CHR_RAM = 0
.endif

; The Namco 108 family and TxSROM: MMC3's bank registers, 128 KB of CHR ROM.
NAMCO = BOARD = 206 || BOARD = 76 || BOARD = 88 || BOARD = 95 || BOARD = 154 || BOARD = 118

.if CHR_RAM
    CHR_PAGES = 8       ; 1 KB pages of the RAM
.elseif NAMCO
    CHR_PAGES = 128
.else
    CHR_PAGES = 32
.endif
CHR_MASK = CHR_PAGES - 1
ONE_SCREEN = BOARD = 78 || BOARD = 89 || BOARD = 152

.segment "HEADER"
    .byte "NES", $1A, 8, CHR_PAGES / 8 * (1 - CHR_RAM), ((BOARD & $0F) << 4) | MIRROR_VERTICAL, BOARD & $F0
    .res 8, 0

; The first byte of the bank the program lives in: its own number.
.segment "TAG"
.if BOARD = 34 || BOARD = 86 || BOARD = 113 || BOARD = 140
    .byte 3
.else
    .byte 15
.endif

.zeropage
prg_bank:  .res 1       ; the latch boards' fields, written together
chr_bank:  .res 1
page:      .res 1
expect:    .res 8       ; the banks or bytes the windows must show
errors:    .res 1
count:     .res 1
mode:      .res 1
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
    jsr run_tests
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

.macro expect_byte address, want
    lda address
    cmp want
    beq :+
    jsr note_error
:
.endmacro

; The four PRG windows against expect[0..3].
check_prg:
    expect_byte $8000, expect
    expect_byte $A000, expect+1
    expect_byte $C000, expect+2
    expect_byte $E000, expect+3
    rts

check_chr:
    lda #$00
    sta ppu_base
    lda #8
    sta ppu_count
    bne check_ppu

; Markers under vertical mirroring, then horizontal: pages 0, 0, 1, 1.
.if BOARD = 34 || BOARD = 206 || BOARD = 76 || BOARD = 88 || BOARD = 70 || BOARD = 72 || BOARD = 93 || BOARD = 94 || BOARD = 86 || BOARD = 87 || BOARD = 140 || BOARD = 184  ; the header's vertical mirroring stays
probe_expect: .byte $A1, $B2, $A1, $B2
.elseif BOARD = 154     ; one page for all four: the second marker overwrites the first
probe_expect: .byte $B2, $B2, $B2, $B2
.else
probe_expect: .byte $A1, $A1, $B2, $B2
.endif
.if !ONE_SCREEN
mirror_probe:
.endif
    jsr set_vertical
    lda #$A1
    ldx #$20
    jsr ppu_poke
    lda #$B2
    ldx #$2C
    jsr ppu_poke
    jsr set_horizontal
    ldx #3
:   lda probe_expect, x
    sta expect, x
    dex
    bpl :-
check_name_tables:
    lda #$20
    sta ppu_base
    lda #4
    sta ppu_count
    jmp check_ppu

; Writes and reads back the work RAM bytes of ram_addresses.
check_work_ram:
    ldx #0
:   lda ram_low, x
    sta ptr
    lda ram_high, x
    sta ptr+1
    ldy #0
    txa
    eor #$A5
    sta (ptr), y
    inx
    cpx #RAM_CHECKS
    bne :-
    ldx #0
:   lda ram_low, x
    sta ptr
    lda ram_high, x
    sta ptr+1
    ldy #0
    txa
    eor #$A5
    cmp (ptr), y
    beq :+
    jsr note_error
:   inx
    cpx #RAM_CHECKS
    bne :--
    rts

; ---------------------------------------------------------------------------
.if BOARD = 1   ; MMC1: 16 KB PRG banks, 4 KB CHR banks

.macro mmc1_register address
    ldx #5
:   sta address
    lsr
    dex
    bne :-
    rts
.endmacro
mmc1_control: mmc1_register $8000
mmc1_chr0:    mmc1_register $A000
mmc1_chr1:    mmc1_register $C000
mmc1_prg:     mmc1_register $E000

; Outside the PRG walk the board stays in PRG mode 3, the program's home.
set_vertical:
    lda #$0E
    jmp mmc1_control
set_horizontal:
    lda #$0F
    jmp mmc1_control

; Control values of PRG modes 0-3, vertical mirroring, 8 KB CHR.
mmc1_modes: .byte $02, $06, $0A, $0E

walk_prg:
    lda #0
    sta mode
@mode:
    lda #$80
    sta $8000               ; reset write between the modes
    ldx mode
    lda mmc1_modes, x
    jsr mmc1_control
    lda #0
    sta count
@bank:
    lda count
    jsr mmc1_prg
    lda mode
    cmp #2
    beq @first_fixed
    bcs @last_fixed
    lda count               ; 32 KB: the low bit is ignored
    asl
    and #$0C
    ldx #0
    ldy #4
    jsr expect_run
    jmp @check
@first_fixed:
    lda #0
    ldx #0
    ldy #2
    jsr expect_run
    lda count
    asl
    ldy #2
    jsr expect_run
    jmp @check
@last_fixed:
    lda count
    asl
    ldx #0
    ldy #2
    jsr expect_run
    lda #14
    ldy #2
    jsr expect_run
@check:
    jsr check_prg
    inc count
    lda count
    cmp #8
    bne @bank
    inc mode
    lda mode
    cmp #4
    bne @mode
    lda #$80                ; home: mode 3, bank 0
    sta $8000
    lda #0
    jmp mmc1_prg

walk_chr:
    lda #$0E                ; 8 KB: the low bit is ignored
    jsr mmc1_control
    lda #0
    sta count
:   lda count
    jsr mmc1_chr0
    lda count
    and #6
    asl
    asl
    ldx #0
    ldy #8
    jsr expect_run
    jsr check_chr
    inc count
    lda count
    cmp #8
    bne :-
    lda #$1E                ; 4 KB
    jsr mmc1_control
    lda #0
    sta count
:   lda count
    jsr mmc1_chr0
    lda count
    eor #7
    jsr mmc1_chr1
    lda count
    asl
    asl
    ldx #0
    ldy #4
    jsr expect_run
    lda count
    eor #7
    asl
    asl
    ldy #4
    jsr expect_run
    jsr check_chr
    inc count
    lda count
    cmp #8
    bne :-
    lda #0
    jmp mmc1_chr0

; Each page alone: page 0 holds $A1 and page 1 $B2 after the probe.
walk_board:
    lda #$0C
    jsr mmc1_control
    lda #$A1
    jsr expect_four
    jsr check_name_tables
    lda #$0D
    jsr mmc1_control
    lda #$B2
    jsr expect_four
    jsr check_name_tables
    lda #$0E
    jmp mmc1_control
expect_four:
    sta expect
    sta expect+1
    sta expect+2
    sta expect+3
    rts

ram_low:  .byte <$6000, <$7000, <$7FFD, <$7FFE, <$7FFF
ram_high: .byte >$6000, >$7000, >$7FFD, >$7FFE, >$7FFF
RAM_CHECKS = 5

.endif

; ---------------------------------------------------------------------------
.if BOARD = 9 || BOARD = 10   ; MMC2, MMC4: 4 KB CHR banks behind two latches

set_vertical:
    lda #0
    sta $F000
    rts
set_horizontal:
    lda #1
    sta $F000
    rts

.if BOARD = 9   ; 8 KB at $8000, the last three fixed
PRG_STEPS = 16
walk_prg:
    lda #0
    sta count
:   lda count
    sta $A000
    sta expect
    lda #13
    ldx #1
    ldy #3
    jsr expect_run
    jsr check_prg
    inc count
    lda count
    cmp #PRG_STEPS
    bne :-
    lda #0
    sta $A000
    rts
.else           ; 16 KB at $8000, the last fixed
walk_prg:
    lda #0
    sta count
:   lda count
    sta $A000
    asl
    ldx #0
    ldy #2
    jsr expect_run
    lda #14
    ldy #2
    jsr expect_run
    jsr check_prg
    inc count
    lda count
    cmp #8
    bne :-
    lda #0
    sta $A000
    rts
.endif

; Both registers of a half get the bank, whichever tile the latch last saw.
walk_chr:
    lda #0
    sta count
:   lda count
    sta $B000
    sta $C000
    asl
    asl
    ldx #0
    ldy #4
    jsr expect_run
    lda count
    eor #7
    sta $D000
    sta $E000
    asl
    asl
    ldy #4
    jsr expect_run
    jsr check_chr
    inc count
    lda count
    cmp #8
    bne :-
    rts

walk_board:
    rts

ram_low:  .byte <$6000, <$7000, <$7FFF
ram_high: .byte >$6000, >$7000, >$7FFF
RAM_CHECKS = 3

.endif

; ---------------------------------------------------------------------------
.if BOARD = 4   ; MMC3: 8 KB PRG banks, 2 KB and 1 KB CHR banks

set_vertical:
    lda #0
    sta $A000
    rts
set_horizontal:
    lda #1
    sta $A000
    rts

; Bank register `count`'s low three bits, with the mode bits in `mode`, = A.
mmc3_bank:
    pha
    lda count
    and #7
    ora mode
    sta $8000
    pla
    sta $8001
    rts

walk_prg:
    lda #$00
    sta mode
@swap:
    lda #0
    sta temp
@bank:
    lda #6
    sta count
    lda temp
    jsr mmc3_bank
    inc count
    lda temp
    eor #15
    jsr mmc3_bank
    lda temp                ; R6 at $8000, or at $C000 with the swap bit
    ldx #0
    bit mode
    bvc :+
    ldx #2
:   sta expect, x
    txa
    eor #2
    tax
    lda #14
    sta expect, x
    lda temp
    eor #15
    sta expect+1
    lda #15
    sta expect+3
    jsr check_prg
    inc temp
    lda temp
    cmp #16
    bne @bank
    lda mode
    eor #$40
    sta mode
    bne @swap
    lda #6
    sta count
    lda #0
    jsr mmc3_bank
    inc count
    lda #1
    jmp mmc3_bank

; CHR RAM starts with its page numbers, each written through slot 4.
.if CHR_RAM
fill_chr_ram:
    lda #0
    sta mode
    sta temp
:   lda #2
    sta count
    lda temp
    jsr mmc3_bank
    lda temp
    ldx #$10
    jsr ppu_poke
    inc temp
    lda temp
    cmp #CHR_PAGES
    bne :-
    rts
.endif

; Registers 0-5 get temp, temp+2, temp+4 ... temp+7; the 2 KB pairs go to
; slots 0-3 and the 1 KB banks to 4-7, the other way round with the
; inversion bit.
chr_offsets: .byte 0, 2, 4, 5, 6, 7
walk_chr:
.if CHR_RAM
    jsr fill_chr_ram
.endif
    lda #$00
    sta mode
@invert:
    lda #0
    sta temp
@bank:
    ldy #0
:   sty count
    tya
    tax
    lda chr_offsets, x
    clc
    adc temp
    jsr mmc3_bank
    ldy count
    iny
    cpy #6
    bne :-
    ldx #0                  ; the pairs' slots
    bit mode
    bpl :+
    ldx #4
:   lda temp
    and #CHR_MASK & $FE
    sta expect, x
    ora #1
    sta expect+1, x
    lda temp
    clc
    adc #2
    and #CHR_MASK & $FE
    sta expect+2, x
    ora #1
    sta expect+3, x
    txa
    eor #4
    tax
    lda temp                ; the 1 KB banks: temp+4 .. temp+7
    clc
    adc #4
    ldy #4
:   pha
    and #CHR_MASK
    sta expect, x
    pla
    clc
    adc #1
    inx
    dey
    bne :-
    jsr check_chr
    inc temp
    lda temp
    cmp #CHR_PAGES
    bne @bank
    lda mode
    eor #$80
    sta mode
    bne @invert
    rts

walk_board:
    rts

ram_low:  .byte <$6000, <$7000, <$7FFF
ram_high: .byte >$6000, >$7000, >$7FFF
RAM_CHECKS = 3

.endif

; ---------------------------------------------------------------------------
.if BOARD = 34  ; BNROM (CHR RAM) or NINA-001 (CHR ROM): 32 KB PRG banks

set_vertical:
set_horizontal:
    rts

.if CHR_RAM
PRG_REGISTER = $8000
.else
PRG_REGISTER = $7FFD
.endif

walk_prg:
    lda #0
    sta count
:   lda count
    sta PRG_REGISTER
    asl
    asl
    ldx #0
    ldy #4
    jsr expect_run
    jsr check_prg
    inc count
    lda count
    cmp #4
    bne :-
    lda #0
    sta PRG_REGISTER
    rts

.if CHR_RAM     ; no CHR register: the eight pages are there to be kept
walk_chr:
    lda #0
    sta count
:   asl
    asl
    tax
    lda count
    jsr ppu_poke
    ldx count
    txa
    sta expect, x
    inc count
    lda count
    cmp #8
    bne :-
    jmp check_chr
.else           ; 4 KB at $0000 from $7FFE, at $1000 from $7FFF
walk_chr:
    lda #0
    sta count
:   lda count
    sta $7FFE
    asl
    asl
    ldx #0
    ldy #4
    jsr expect_run
    lda count
    eor #7
    sta $7FFF
    asl
    asl
    ldy #4
    jsr expect_run
    jsr check_chr
    inc count
    lda count
    cmp #8
    bne :-
    lda #0
    sta $7FFE
    lda #1
    sta $7FFF
    rts
.endif

; With the work RAM written (and on NINA-001 a write to the ROM, where it
; has no register) the PRG must still be the first 32 KB.
walk_board:
.if !CHR_RAM
    lda #1
    sta $8000
.endif
    lda #0
    ldx #0
    ldy #4
    jsr expect_run
    jmp check_prg

.if CHR_RAM     ; BNROM programs keep work data up to $7FFF
ram_low:  .byte <$6000, <$7000, <$7FFD, <$7FFE, <$7FFF
ram_high: .byte >$6000, >$7000, >$7FFD, >$7FFE, >$7FFF
RAM_CHECKS = 5
.else           ; NINA-001's registers sit at $7FFD-$7FFF
ram_low:  .byte <$6000, <$7000, <$7FFC
ram_high: .byte >$6000, >$7000, >$7FFC
RAM_CHECKS = 3
.endif

.endif

; ---------------------------------------------------------------------------
.if BOARD = 21 || BOARD = 22 || BOARD = 25  ; Konami VRC2a and VRC4

; The two low address lines each board wires to the chip's A0 and A1 (mapper
; 21 here as VRC4c, 25 as VRC4d, 22 is VRC2a): the chip's register $x00n is
; the CPU's $x000 + n0 * LINE0 + n1 * LINE1.
.if BOARD = 21
    LINE0 = $40
    LINE1 = $80
.elseif BOARD = 25
    LINE0 = $08
    LINE1 = $04
.else
    LINE0 = $02
    LINE1 = $01
.endif
VRC4 = BOARD <> 22
.if VRC4
    CHR_SHIFT = 0
.else
    CHR_SHIFT = 1           ; VRC2a's page numbers are the register's upper bits
.endif

set_vertical:
    lda #0
    sta $9000
    rts
set_horizontal:
    lda #1
    sta $9000
    rts

; $8000 gets temp, $A000 temp ^ 15; with the VRC4 swap bit temp goes to $C000.
walk_prg:
    lda #0
    sta mode
@swap:
    lda mode
.if VRC4
    sta $9000 + LINE1
.endif
    lda #0
    sta temp
@bank:
    lda temp
    sta $8000
    eor #15
    sta $A000
    sta expect+1
    ldx #0
    lda mode
    beq :+
    ldx #2
:   lda temp
    sta expect, x
    txa
    eor #2
    tax
    lda #14
    sta expect, x
    lda #15
    sta expect+3
    jsr check_prg
    inc temp
    lda temp
    cmp #16
    bne @bank
.if VRC4
    lda mode
    eor #2
    sta mode
    bne @swap
.endif
    lda #0
    sta $8000
    lda #1
    sta $A000
    rts

; Each slot's register pair: low half at the address, high half LINE0 on.
chr_high: .byte $B0, $B0, $C0, $C0, $D0, $D0, $E0, $E0
chr_low:  .byte 0, LINE1, 0, LINE1, 0, LINE1, 0, LINE1

; Slot X gets page (temp + X) & CHR_MASK.
walk_chr:
    lda #0
    sta temp
@bank:
    ldx #0
@slot:
    lda chr_low, x
    sta ptr
    lda chr_high, x
    sta ptr+1
    txa
    clc
    adc temp
    and #CHR_MASK
    sta expect, x
.repeat CHR_SHIFT
    asl
.endrepeat
    pha
    ldy #0
    and #$0F
    sta (ptr), y
    pla
    lsr
    lsr
    lsr
    lsr
    ldy #LINE0
    sta (ptr), y
    inx
    cpx #8
    bne @slot
    jsr check_chr
    inc temp
    lda temp
    cmp #CHR_PAGES
    bne @bank
    rts

.if VRC4
; The counter through the stack: an interrupt pushes the status (bit 5 set)
; two bytes below the stack pointer, which is cleared first. Each case sets
; latch and control, waits about ten lines with interrupts allowed and
; expects a push or none: cycle mode from $00 passes $FF after 256 cycles,
; scanline mode from $FE after two lines, from $00 only after 256 lines, and
; a disabled counter never.
irq_latch:   .byte $00, $FE, $00, $00
irq_control: .byte $06, $02, $02, $04
irq_fires:   .byte 1, 1, 0, 0
IRQ_CASES = 4

walk_board:
    ldx #0
@case:
    stx count
    lda irq_latch, x
    sta $F000
    lsr
    lsr
    lsr
    lsr
    sta $F000 + LINE0
    tsx
    lda #0
    sta a:$00FE, x
    ldx count
    lda irq_control, x
    sta $F000 + LINE1
    cli
    ldy #0
:   dey
    bne :-
    sei
    lda #0
    sta $F000 + LINE1       ; off, and the pending request acknowledged
    sta $F000 + LINE0 + LINE1
    tsx
    lda a:$00FE, x
    beq :+
    lda #1
:   ldx count
    cmp irq_fires, x
    beq :+
    jsr note_error
:   inx
    cpx #IRQ_CASES
    bne @case
    rts
.else
walk_board:
    rts
.endif

ram_low:  .byte <$6000, <$7000, <$7FFF
ram_high: .byte >$6000, >$7000, >$7FFF
RAM_CHECKS = 3

.endif

; ---------------------------------------------------------------------------
.if NAMCO   ; Namco 108 family (206, 76, 88, 95, 154) and TxSROM (118)

; Bank register X (with the mode bits) = A; keeps A and X.
bank_write:
    stx $8000
    sta $8001
    rts

.if BOARD = 95  ; no vertical: bit 5 of R0 pages the top, of R1 the bottom
set_vertical:
set_horizontal:
    ldx #0
    lda #0
    jsr bank_write
    ldx #1
    lda #$20
    jmp bank_write
.elseif BOARD = 118     ; bit 7 of the register that serves each name table
set_vertical:
    ldx #$82
    lda #0
    jsr bank_write
    inx
    lda #$80
    jsr bank_write
    inx
    lda #0
    jsr bank_write
    inx
    lda #$80
    jmp bank_write
set_horizontal:
    ldx #0
    lda #0
    jsr bank_write
    inx
    lda #$80
    jmp bank_write
.elseif BOARD = 154     ; bit 6 of any write: page 0 alone
set_vertical:
set_horizontal:
    lda #0
    sta $8000
    rts
.else                   ; wired by the header
set_vertical:
set_horizontal:
    rts
.endif

; R6 at $8000 and R7 at $A000; the last two banks fixed.
walk_prg:
    lda #0
    sta temp
:   ldx #6
    lda temp
    sta expect
    jsr bank_write
    ldx #7
    eor #15
    sta expect+1
    jsr bank_write
    lda #14
    sta expect+2
    lda #15
    sta expect+3
    jsr check_prg
    inc temp
    lda temp
    cmp #16
    bne :-
    ldx #6
    lda #0
    jsr bank_write
    ldx #7
    lda #1
    jmp bank_write

; Registers 0-5 get temp, temp+2, temp+4 ... temp+7 (six bits of them).
chr_offsets: .byte 0, 2, 4, 5, 6, 7
walk_chr:
    lda #0
    sta temp
@bank:
    ldy #0
@register:
    sty count
    lda chr_offsets, y
    clc
    adc temp
    and #$3F
    ldx count
    jsr bank_write
    jsr expect_register
    ldy count
    iny
    cpy #6
    bne @register
    jsr check_chr
    inc temp
    lda temp
    cmp #64
    bne @bank
    rts

; The pattern slots register X, loaded with A, must show.
.if BOARD = 76  ; R2-R5: 2 KB banks in 2 KB units, one per quarter
expect_register:
    cpx #2
    bcc @none
    pha
    txa
    sec
    sbc #2
    asl
    tax
    pla
    asl
    sta expect, x
    ora #1
    sta expect+1, x
@none:
    rts
.else           ; R0, R1: 2 KB at slots 0-3; R2-R5: 1 KB at slots 4-7
expect_register:
    cpx #2
    bcs @one
    pha
    txa
    asl
    tax
    pla
    and #$FE
    sta expect, x
    ora #1
    sta expect+1, x
    rts
@one:
.if BOARD = 88 || BOARD = 154   ; PPU A12 is CHR A16
    ora #$40
.endif
    sta expect+2, x
    rts
.endif

; What the four name tables start with in the layouts walk_board sets; after
; the probe page 0 holds $A1 and page 1 $B2 (on 154 page 0 holds $B2).
layouts:
    .byte $B2, $B2, $A1, $A1    ; 0
    .byte $B2, $B2, $B2, $B2    ; 4
    .byte $B2, $A1, $A1, $B2    ; 8
    .byte $A1, $A1, $A1, $A1    ; 12
; The name tables against layouts[Y..Y+3].
check_layout:
    ldx #0
:   lda layouts, y
    sta expect, x
    iny
    inx
    cpx #4
    bne :-
    jmp check_name_tables

.if BOARD = 95
walk_board:
    ldx #0
    lda #$20
    jsr bank_write
    ldx #1
    lda #0
    jsr bank_write
    ldy #0
    jsr check_layout
    ldx #1
    lda #$20
    jsr bank_write
    ldy #4
    jsr check_layout
    jmp set_horizontal
.elseif BOARD = 118
walk_board:
    ldx #0
    lda #$80
    jsr bank_write
    inx
    lda #0
    jsr bank_write
    ldy #0
    jsr check_layout
    ldx #$82
    lda #$80
    jsr bank_write
    inx
    lda #0
    jsr bank_write
    inx
    jsr bank_write
    inx
    lda #$80
    jsr bank_write
    ldy #8
    jsr check_layout
    jmp set_horizontal
.elseif BOARD = 154     ; page 1 from a write far from $8000, then page 0
walk_board:
    lda #$40
    sta $C000
    lda #$A1
    ldx #$20
    jsr ppu_poke
    ldy #12
    jsr check_layout
    lda #0
    sta $E001
    ldy #4
    jmp check_layout
.else
walk_board:
    rts
.endif

ram_low:  .byte <$6000, <$7000, <$7FFF
ram_high: .byte >$6000, >$7000, >$7FFF
RAM_CHECKS = 3

.endif

; ---------------------------------------------------------------------------
.if BOARD = 70 || BOARD = 72 || BOARD = 78 || BOARD = 89 || BOARD = 93 || BOARD = 94 || BOARD = 152
; The latch boards: 16 KB at $8000, the last 16 KB fixed, 8 KB of CHR.

; prg_bank, chr_bank and page in the board's one register.
latch_write:
.if BOARD = 72  ; each latch loads when its bit rises
    lda #0
    sta $8000
    lda prg_bank
    ora #$80
    sta $8000
    lda #0
    sta $8000
    lda chr_bank
    ora #$40
    sta $8000
    rts
.else
    lda prg_bank
.if BOARD = 78
    ora page
    asl chr_bank
    asl chr_bank
    asl chr_bank
    asl chr_bank
    ora chr_bank
    lsr chr_bank
    lsr chr_bank
    lsr chr_bank
    lsr chr_bank
.elseif BOARD = 94
    asl
    asl
.elseif BOARD = 93
    asl
    asl
    asl
    asl
    ora #1                  ; the CHR RAM on
.else           ; 70, 89, 152: PRG in the high nibble, CHR in the low
    asl
    asl
    asl
    asl
    ora chr_bank
.if BOARD = 152
    ora page
.elseif BOARD = 89
    ora page
.endif
.endif
    sta $8000
    rts
.endif

; One page at a time on the one-screen boards, page 0 otherwise.
.if BOARD = 152
PAGE_1 = $80
.else
PAGE_1 = $08
.endif
set_vertical:
set_horizontal:
    lda #0
set_page:
    sta page
    jmp latch_write

.if ONE_SCREEN
; A marker in page 0 through $2000, one in page 1 through $2C00; each page
; alone then shows its own marker through all four windows.
mirror_probe:
    lda #0
    jsr set_page
    lda #$A1
    ldx #$20
    jsr ppu_poke
    lda #PAGE_1
    jsr set_page
    lda #$B2
    ldx #$2C
    jsr ppu_poke
    lda #$B2
    jsr expect_four
    jsr check_name_tables
    lda #0
    jsr set_page
    lda #$A1
    jsr expect_four
    jmp check_name_tables
expect_four:
    sta expect
    sta expect+1
    sta expect+2
    sta expect+3
    rts
.endif

walk_prg:
    lda #0
    sta prg_bank
:   jsr latch_write
    lda prg_bank
    asl
    ldx #0
    ldy #2
    jsr expect_run
    lda #14
    ldy #2
    jsr expect_run
    jsr check_prg
    inc prg_bank
    lda prg_bank
    cmp #8
    bne :-
    lda #0
    sta prg_bank
    jmp latch_write

.if CHR_RAM     ; no CHR register: the eight pages are there to be kept
walk_chr:
    lda #0
    sta count
:   asl
    asl
    tax
    lda count
    jsr ppu_poke
    ldx count
    txa
    sta expect, x
    inc count
    lda count
    cmp #8
    bne :-
    jmp check_chr
.else           ; the four 8 KB banks of the CHR ROM
walk_chr:
    lda #0
    sta chr_bank
:   jsr latch_write
    lda chr_bank
    asl
    asl
    asl
    ldx #0
    ldy #8
    jsr expect_run
    jsr check_chr
    inc chr_bank
    lda chr_bank
    cmp #4
    bne :-
    lda #0
    sta chr_bank
    jmp latch_write
.endif

.if BOARD = 72  ; a load bit held over two writes loads only once
walk_board:
    lda #$00
    sta $8000
    lda #$82
    sta $8000
    lda #$85
    sta $8000
    lda #4
    ldx #0
    ldy #2
    jsr expect_run
    lda #14
    ldy #2
    jsr expect_run
    jsr check_prg
    lda #0
    sta prg_bank
    jmp latch_write
.else
walk_board:
    rts
.endif

ram_low:        ; no work RAM on these boards
ram_high:
RAM_CHECKS = 0

.endif

; ---------------------------------------------------------------------------
.if BOARD = 86 || BOARD = 87 || BOARD = 113 || BOARD = 140 || BOARD = 184
; The latch boards with their register below $8000: 32 KB PRG banks (86,
; 113, 140) or none (87, 184), 8 KB of CHR (184: two 4 KB halves).

.if BOARD = 113
REGISTER = $4100
.else
REGISTER = $6000
.endif

; prg_bank, chr_bank and page in the board's one register.
latch_write:
.if BOARD = 87  ; the two CHR bits swapped
    lda chr_bank
    and #1
    asl
    sta temp
    lda chr_bank
    lsr
    and #1
    ora temp
.elseif BOARD = 184     ; chr_bank: the lower half's 4 KB bank in bits 0-2, the upper's in 4-6
    lda chr_bank
.elseif BOARD = 140     ; ..PP CCCC
    lda prg_bank
    asl
    asl
    asl
    asl
    ora chr_bank
.elseif BOARD = 86      ; .CPP ..CC: the CHR bank's bit 2 in bit 6
    lda chr_bank
    and #4
    asl
    asl
    asl
    asl
    sta temp
    lda chr_bank
    and #3
    ora temp
    sta temp
    lda prg_bank
    asl
    asl
    asl
    asl
    ora temp
.else           ; 113: MCPP PCCC, the CHR bank's bit 3 in bit 6
    lda chr_bank
    and #8
    asl
    asl
    asl
    ora page
    sta temp
    lda chr_bank
    and #7
    ora temp
    sta temp
    lda prg_bank
    asl
    asl
    asl
    ora temp
.endif
    sta REGISTER
    rts

.if BOARD = 113 ; bit 7: vertical
set_vertical:
    lda #$80
    bne :+
set_horizontal:
    lda #0
:   sta page
    jmp latch_write
.else
set_vertical:
set_horizontal:
    rts
.endif

.if BOARD = 87 || BOARD = 184   ; no PRG register: the first 16 KB and the last
walk_prg:
    lda #0
    ldx #0
    ldy #2
    jsr expect_run
    lda #14
    ldy #2
    jsr expect_run
    jmp check_prg
.else
walk_prg:
    lda #0
    sta prg_bank
:   jsr latch_write
    lda prg_bank
    asl
    asl
    ldx #0
    ldy #4
    jsr expect_run
    jsr check_prg
    inc prg_bank
    lda prg_bank
    cmp #4
    bne :-
    lda #0
    sta prg_bank
    jmp latch_write
.endif

.if BOARD = 184 ; lower n, upper 7-n: its top bit is always set
walk_chr:
    lda #0
    sta count
:   lda count
    eor #7
    asl
    asl
    asl
    asl
    ora count
    sta chr_bank
    jsr latch_write
    lda count
    asl
    asl
    ldx #0
    ldy #4
    jsr expect_run
    lda count
    eor #7
    ora #4
    asl
    asl
    ldy #4
    jsr expect_run
    jsr check_chr
    inc count
    lda count
    cmp #8
    bne :-
    lda #$40
    sta chr_bank
    jmp latch_write
.else           ; the four 8 KB banks of the CHR ROM
walk_chr:
    lda #0
    sta chr_bank
:   jsr latch_write
    lda chr_bank
    asl
    asl
    asl
    ldx #0
    ldy #8
    jsr expect_run
    jsr check_chr
    inc chr_bank
    lda chr_bank
    cmp #4
    bne :-
    lda #0
    sta chr_bank
    jmp latch_write
.endif

walk_board:
    rts

ram_low:        ; the register takes $6000-$7FFF, or the board has no work RAM
ram_high:
RAM_CHECKS = 0

.endif

.include "boards-asic.inc"
.include "boards-sunsoft.inc"

; ---------------------------------------------------------------------------

run_tests:
.if BOARD = 4 || BOARD = 118
    lda #$80
    sta $A001               ; the work RAM on
.endif
    jsr mirror_probe
    jsr walk_prg
    jsr walk_chr
.if RAM_CHECKS
    jsr check_work_ram
.endif
    jsr walk_board
    jmp set_vertical
