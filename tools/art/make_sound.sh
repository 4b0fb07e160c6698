#!/bin/sh
# The move sound: a short wooden click (a filtered noise burst with a low
# thump), mono 16-bit WAV at 44.1 kHz. Needs sox.
set -e
out=${1:-resources/Audio/move.wav}
sox -n -r 44100 -c 1 -b 16 /tmp/click_a.wav synth 0.045 pinknoise fade q 0.001 0.045 0.04 highpass 900 lowpass 5000
sox -n -r 44100 -c 1 -b 16 /tmp/click_b.wav synth 0.045 sine 180 fade q 0.001 0.045 0.042
sox -m /tmp/click_a.wav /tmp/click_b.wav "$out" gain -n -3
rm -f /tmp/click_a.wav /tmp/click_b.wav
