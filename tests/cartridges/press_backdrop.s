; The backdrop answers button A: the NMI reads the joypad, and from the frame
; it first sees A it counts frames and paints the backdrop one colour of a
; ring of eight per frame counted, so every frame after the press has its own
; picture. The press also starts a tone on pulse 1, so a sound that begins
; too early shows too. Before the press the backdrop stays black.

.include "nes.inc"

nes_header MIRROR_VERTICAL
.export main, nmi

PULSE1_CONTROL = $4000
PULSE1_TIMER   = $4002
PULSE1_LENGTH  = $4003
SND_STATUS     = $4015
BUTTON_A       = $01

.zeropage
frames_since_a: .res 1      ; 0 until A is seen

.rodata
palette:
    verdict_palette

backdrops:
    .byte $16, $2A, $12, $27, $24, $21, $28, $1A

texts:
    text $2042, "PRESS A: THE BACKDROP CHANGES"
    end_of_texts

.code

main:
    prepare_screen palette, texts
    jsr start_rendering
:   jmp :-

; Z clear when A is held.
read_button_a:
    lda #1
    sta JOYPAD1
    lda #0
    sta JOYPAD1
    lda JOYPAD1
    and #BUTTON_A
    rts

start_tone:
    lda #BUTTON_A           ; pulse 1 on
    sta SND_STATUS
    lda #$BF                ; duty 50 %, constant volume 15
    sta PULSE1_CONTROL
    lda #253
    sta PULSE1_TIMER
    lda #0
    sta PULSE1_LENGTH
    rts

nmi:
    pha
    txa
    pha
    lda frames_since_a
    bne @count
    jsr read_button_a
    beq @done
    jsr start_tone
@count:
    inc frames_since_a
    lda frames_since_a
    and #7
    tax
    ppu_address $3F00
    lda backdrops, x
    sta PPUDATA
@done:
    jsr scroll_home
    pla
    tax
    pla
    rti
