#!/usr/bin/env bash
# Makes the stand-in server's media clips: small, real, decodable files. Usage: make_clips.sh FFMPEG OUT_DIR
set -euo pipefail
ffmpeg=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$ffmpeg" -hide_banner -loglevel error -nostdin -y "$@"; }

cat > "$work/cues.srt" <<'SRT'
1
00:00:00,500 --> 00:00:01,800
First line

2
00:00:02,000 --> 00:00:03,500
Second line
SRT

# A 4-second picture with two audio tracks (a low and a high tone) and a subtitle track.
picture=(-f lavfi -i "testsrc2=size=320x180:rate=25:duration=4")
tones=(-f lavfi -i "sine=frequency=440:sample_rate=44100:duration=4" -f lavfi -i "sine=frequency=880:sample_rate=44100:duration=4")
tracks=(-map 0:v -map 1:a -map 2:a -map 3:s
  -metadata:s:a:0 language=eng -metadata:s:a:0 title=Narration
  -metadata:s:a:1 language=jpn -metadata:s:a:1 title=Commentary
  -metadata:s:s:0 language=eng -metadata:s:s:0 title=Lines)
h264=(-c:v libx264 -preset ultrafast -tune fastdecode -crf 32 -pix_fmt yuv420p -g 25)
run "${picture[@]}" "${tones[@]}" -i "$work/cues.srt" "${tracks[@]}" "${h264[@]}" -c:a aac -b:a 48k -c:s srt "$out/video.mkv"
run "${picture[@]}" "${tones[@]}" -i "$work/cues.srt" "${tracks[@]}" "${h264[@]}" -c:a aac -b:a 48k -c:s mov_text \
  -movflags +faststart "$out/video.mp4"
# One transport-stream segment of a transcode session (6 seconds, as its playlist says).
run -f lavfi -i "testsrc2=size=160x90:rate=25:duration=6" -f lavfi -i "sine=frequency=330:sample_rate=44100:duration=6" \
  "${h264[@]}" -c:a aac -b:a 32k -f mpegts "$out/segment.ts"

# Tones of 2, 3 and 4 seconds in each audio format the music library lists.
for seconds in 2 3 4; do
  tone=(-f lavfi -i "sine=frequency=$((200 + 100 * seconds)):sample_rate=22050:duration=$seconds")
  run "${tone[@]}" -c:a libmp3lame -b:a 48k "$out/tone-${seconds}s.mp3"
  run "${tone[@]}" -c:a flac "$out/tone-${seconds}s.flac"
  run "${tone[@]}" -c:a aac -b:a 48k "$out/tone-${seconds}s.m4a"
done

# A 2-minute film at 640x360 with keyframes every 2 s, two AAC tracks (Mandarin, the default, and English) and a text
# subtitle; an HEVC twin; and the film cut into the 6-second transport-stream segments of a transcode session.
film_picture=(-f lavfi -i "testsrc2=size=640x360:rate=15:duration=120")
film_tones=(-f lavfi -i "sine=frequency=300:sample_rate=44100:duration=120" -f lavfi -i "sine=frequency=600:sample_rate=44100:duration=120")
awk 'BEGIN { for (i = 0; i < 40; ++i) { s = i * 3; printf "%d\n00:%02d:%02d,000 --> 00:%02d:%02d,500\nCaption %d\n\n", i + 1, s / 60, s % 60, s / 60, s % 60 + 2, i + 1 } }' \
  > "$work/film.srt"
film_tracks=(-map 0:v -map 1:a -map 2:a -map 3:s
  -metadata:s:a:0 language=chi -metadata:s:a:0 title=Mandarin -disposition:a:0 default
  -metadata:s:a:1 language=eng -metadata:s:a:1 title=English -disposition:a:1 0
  -metadata:s:s:0 language=eng -metadata:s:s:0 title=Captions)
keyframes=(-g 30 -keyint_min 30 -sc_threshold 0 -force_key_frames "expr:gte(t,n_forced*2)")
run "${film_picture[@]}" "${film_tones[@]}" -i "$work/film.srt" "${film_tracks[@]}" \
  -c:v libx264 -preset ultrafast -crf 40 -pix_fmt yuv420p "${keyframes[@]}" -c:a aac -b:a 32k -c:s mov_text \
  -movflags +faststart "$out/film.mp4"
run "${film_picture[@]}" "${film_tones[@]}" -i "$work/film.srt" "${film_tracks[@]}" \
  -c:v libx265 -preset ultrafast -crf 40 -pix_fmt yuv420p -tag:v hvc1 -x265-params log-level=error:keyint=30:min-keyint=30:scenecut=0 \
  -c:a aac -b:a 32k -c:s mov_text -movflags +faststart "$out/film-hevc.mp4"
run -i "$out/film.mp4" -map 0:v -map 0:a:0 -c copy -f segment -segment_time 6 -segment_format mpegts \
  -segment_list_type flat -segment_list "$work/film-segments.txt" "$out/film-seg-%03d.ts"
