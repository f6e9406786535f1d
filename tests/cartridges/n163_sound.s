; Namco 163 sound: a console pulse, then the same pitch from the 163's
; wavetable, first with one channel enabled, then with four, each for 60
; frames with three frames of silence between them (enough for the tests'
; tone finder):
;   pulse 1   timer 253, duty 50 %, volume 15                       440.39 Hz
;   163, one channel enabled    16-sample square wave (8 x 0, 8 x 15),
;             volume 15, frequency 3867:  1789773 x 3867 / (15 x 65536 x 16)  = 440.03 Hz
;   163, four channels enabled  frequency 4 x 3867: the same pitch, the chip
;             updating each channel a quarter as often
; and "TONES DONE" at the end. The 163's sound is switched on and off with
; $E000 bit 6.

.include "nes.inc"

nes_board_header 2, 19, MIRROR_VERTICAL
.export main, nmi

SND_STATUS = $4015
N163_DATA = $4800
N163_PRG0 = $E000     ; bits 0-5 the PRG bank at $8000 (0, as at reset), bit 6 sound off
N163_ADDRESS = $F800  ; bit 7 auto-increment
SOUND_OFF = $40

.rodata
palette:
    .byte $0F, $30, $10, $00,  $0F, $30, $10, $00,  $0F, $30, $10, $00,  $0F, $30, $10, $00
    .byte $0F, $30, $10, $00,  $0F, $30, $10, $00,  $0F, $30, $10, $00,  $0F, $30, $10, $00

texts:
    text $2082, "N163 SOUND TEST"
    end_of_texts

tones_done: .byte "TONES DONE", 0

pulse1_tone: .byte $15, $01, $00, $BF, $01, $08, $02, 253, $03, $00, $FF

; The chip's RAM from $00: the wave, 16 samples low nibble first.
wave: .byte $00, $00, $00, $00, $FF, $FF, $FF, $FF
WAVE_BYTES = 8

; Channel 7's registers, $78-$7F: frequency low, phase low, frequency
; middle, phase middle, length 256 - 16 with frequency bits 16-17, phase
; high, wave address, volume with the enabled-channel count less one.
one_channel:  .byte <3867, 0, >3867, 0, $F0, 0, 0, $0F
four_channels: .byte <(4 * 3867), 0, >(4 * 3867), 0, $F0, 0, 0, $3F

.code

main:
    prepare_screen palette, texts
    lda #CTRL_NMI
    sta PPUCTRL
    lda #SOUND_OFF
    sta N163_PRG0
    jsr write_wave

    point_at pulse1_tone
    jsr play_writes
    jsr hold_tone
    lda #0
    sta SND_STATUS
    jsr silent_frames

    point_at one_channel
    jsr play_163
    point_at four_channels
    jsr play_163

    ppu_address $20C2
    point_at tones_done
    jsr print_string
:   jmp :-

; Channel 7's registers from ptr, the sound on for 60 frames, then off for three.
play_163:
    lda #$80 | $78
    sta N163_ADDRESS
    ldy #0
:   lda (ptr), y
    sta N163_DATA
    iny
    cpy #8
    bne :-
    lda #0
    sta N163_PRG0
    jsr hold_tone
    lda #SOUND_OFF
    sta N163_PRG0
    jmp silent_frames

write_wave:
    lda #$80
    sta N163_ADDRESS
    ldx #0
:   lda wave, x
    sta N163_DATA
    inx
    cpx #WAVE_BYTES
    bne :-
    rts

; Writes the address, value pairs at ptr to $40xx.
play_writes:
    ldy #0
@pair:
    lda (ptr), y
    cmp #$FF
    beq @done
    tax
    iny
    lda (ptr), y
    sta $4000, x
    iny
    bne @pair
@done:
    rts

hold_tone:
    ldx #60
    jmp wait_frames

silent_frames:
    ldx #3
; Waits X frames.
wait_frames:
    lda frame_count
:   cmp frame_count
    beq :-
    dex
    bne wait_frames
    rts

nmi:
    inc frame_count
    rti
