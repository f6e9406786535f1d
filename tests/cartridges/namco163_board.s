; Board test of the Namco 163 (mapper 19), linked with boards-chrrom128k.cfg:
; 128 KB PRG in 8 KB banks and 128 KB CHR ROM in 1 KB pages, each holding
; its own number. The program lives in the last bank, fixed at $E000.
;
; - Every PRG bank through the three windows ($E000, $E800, $F000).
; - Every CHR page through every pattern slot ($8000-$B800).
; - Name tables: a CHR ROM page in each window (values below $E0), which
;   takes no writes; the console's pages for $E0 and $E1.
; - A pattern slot showing a console page ($E0 and up) while $E800 bits 6-7
;   are clear, both ways; CHR ROM again once bit 6 is set.
; - Work RAM writes only while $F800 holds 0100 in its top nibble and the
;   quarter's bit is clear.
; - The chip's RAM through $4800, stepping only with $F800 bit 7.
; - The counter read back at $5000/$5800, and its interrupt: seen on the
;   stack (the status an interrupt pushes) only when enabled near $7FFF.
; The verdict is printed into the console's name table.

.include "nes.inc"

.export main, nmi

.segment "HEADER"
    .byte "NES", $1A, 8, 16, ((19 & $0F) << 4) | MIRROR_VERTICAL, 19 & $F0
    .res 8, 0

.segment "TAG"
    .byte 15

.segment "RAMCODE"  ; the layout's; this test runs from the fixed bank
    .byte 0

N163_DATA = $4800
IRQ_LOW = $5000
IRQ_HIGH = $5800
PRG0 = $E000
PRG1 = $E800
PRG2 = $F000
PORT = $F800

.zeropage
errors: .res 1
count:  .res 1
slot:   .res 1

.rodata
palette:
    verdict_palette
texts:
    text $2042, "NAMCO 163 BOARD TEST"
    end_of_texts
passed: .byte "BOARD TESTS PASSED", 0
failed: .byte "BOARD TESTS FAILED", 0

; The register of each pattern slot and name-table window (high bytes).
chr_register: .byte $80, $88, $90, $98, $A0, $A8, $B0, $B8
nt_register:  .byte $C0, $C8, $D0, $D8

; Counter cases: start, $5800's enable bit, whether an interrupt comes
; within about ten lines.
irq_start: .word $7FFF - 500, $0000, $7FF0
irq_enable: .byte $80, $80, $00
irq_fires:  .byte 1, 0, 0
IRQ_CASES = 3

.code

.macro expect want
    cmp want
    beq :+
    jsr note_error
:
.endmacro

main:
    jsr walk_prg
    jsr walk_chr
    jsr check_name_tables
    jsr check_console_chr
    jsr check_work_ram
    jsr check_ram_port
    jsr check_counter
    ; the console's pages, vertically, for the verdict
    lda #$E0
    sta $C000
    sta $D000
    lda #$E1
    sta $C800
    sta $D800
    prepare_screen palette, texts
    print_verdict {lda errors}
    jsr start_rendering
:   jmp :-

nmi:
    rti

; Counts a mismatch, stopping at 255.
note_error:
    inc errors
    bne :+
    dec errors
:   rts

.include "boards-ppu-bytes.inc"

walk_prg:
    ldx #0
@bank:
    stx PRG0
    stx PRG1
    stx PRG2
    txa
    expect $8000
    txa
    expect $A000
    txa
    expect $C000
    inx
    cpx #16
    bne @bank
    rts

; Page P + slot in each slot, for every P.
walk_chr:
    lda #0
    sta count
@page:
    ldx #0
@slot:
    stx slot
    txa
    clc
    adc count
    and #$7F
    ldy chr_register, x
    sty ptr + 1
    ldy #0
    sty ptr
    sta (ptr), y
    lda slot
    asl
    asl
    sta temp
    sty temp + 1
    jsr ppu_read
    sta temp
    lda slot
    clc
    adc count
    and #$7F
    expect temp
    ldx slot
    inx
    cpx #8
    bne @slot
    lda count
    clc
    adc #8
    sta count
    cmp #128
    bne @page
    rts

; Window w shows CHR page $10 + w, at $2000 and at its mirror, and keeps it
; through a write.
check_name_tables:
    ldx #0
@window:
    stx slot
    txa
    ora #$10
    ldy nt_register, x
    sty ptr + 1
    ldy #0
    sty ptr
    sta (ptr), y
    txa
    asl
    asl
    ora #$20
    sta temp
    sty temp + 1
    lda #$FF
    jsr ppu_write
    jsr ppu_read
    sta temp + 1
    lda slot
    ora #$10
    expect temp + 1
    lda slot
    asl
    asl
    ora #$30
    sta temp
    lda #0
    sta temp + 1
    jsr ppu_read
    sta temp + 1
    lda slot
    ora #$10
    expect temp + 1
    ldx slot
    inx
    cpx #4
    bne @window
    ; $E0/$E1: the console's pages, $2000 = $2C00 and $2400 = $2800
    lda #$E0
    sta $C000
    sta $D800
    lda #$E1
    sta $C800
    sta $D000
    at_ppu $2000
    lda #$A1
    jsr ppu_write
    at_ppu $2C00
    jsr ppu_read
    expect #$A1
    at_ppu $2400
    lda #$B2
    jsr ppu_write
    at_ppu $2800
    jsr ppu_read
    expect #$B2
    rts

; Slot 0 on console page 1 ($2400 holds $B2 from above).
check_console_chr:
    lda #0
    sta PRG1
    lda #$E1
    sta $8000
    at_ppu $0000
    jsr ppu_read
    expect #$B2
    at_ppu $0001
    lda #$C3
    jsr ppu_write
    at_ppu $2401
    jsr ppu_read
    expect #$C3
    lda #$40            ; bit 6: $0000-$0FFF on CHR ROM for every value
    sta PRG1
    at_ppu $0000
    jsr ppu_read
    expect #$61
    lda #0
    sta PRG1
    rts

check_work_ram:
    lda #$40
    sta PORT
    lda #$A5
    sta $6000
    expect $6000
    lda #$41            ; $6000-$67FF protected
    sta PORT
    lda #$5A
    sta $6000
    lda #$A5
    expect $6000
    lda #$5A
    sta $6800
    expect $6800
    lda #$00            ; top nibble not 0100: all protected
    sta PORT
    lda #$77
    sta $7800
    lda $7800
    cmp #$77
    bne :+
    jsr note_error
:   rts

check_ram_port:
    lda #$80 | $7E
    sta PORT
    lda #$11
    sta N163_DATA
    lda #$22
    sta N163_DATA
    lda #$33
    sta N163_DATA       ; wrapped to $00
    lda #$80 | $7E
    sta PORT
    lda N163_DATA
    expect #$11
    lda N163_DATA
    expect #$22
    lda N163_DATA
    expect #$33
    lda #$7F            ; no stepping
    sta PORT
    lda N163_DATA
    expect #$22
    lda N163_DATA
    expect #$22
    rts

check_counter:
    lda #$34
    sta IRQ_LOW
    lda #$12
    sta IRQ_HIGH
    lda IRQ_LOW
    expect #$34
    lda IRQ_HIGH
    expect #$12
    ldx #0
@case:
    stx count
    txa
    asl
    tay
    tsx
    lda #0
    sta a:$00FE, x      ; where an interrupt pushes the status
    lda irq_start, y
    sta IRQ_LOW
    lda irq_start + 1, y
    ldx count
    ora irq_enable, x
    sta IRQ_HIGH
    cli
    ldy #0
:   dey
    bne :-
    sei
    lda #0
    sta IRQ_HIGH        ; off and acknowledged
    tsx
    lda a:$00FE, x
    beq :+
    lda #1
:   ldx count
    expect {irq_fires, x}
    inx
    cpx #IRQ_CASES
    bne @case
    rts
