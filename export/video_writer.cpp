/*
 * Turns 0x00RRGGBB pictures and interleaved 16-bit samples into one Matroska or MP4 file. Open
 * builds the chain in order: output file, container, encoders with their streams, byte callbacks,
 * header. WriteFrame and WriteSound then feed the encoders, and Drain moves the packets they have
 * ready into the muxer, whose bytes reach the output file through WriteOut and SeekOut. Finish
 * flushes the encoders, writes the trailer and commits the file last. The steps share one Impl,
 * which keeps the first error; Open must succeed before any write, and Finish comes once, after
 * them.
 */
#include "export/video_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "viewer/output_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace qm::exporter {
namespace {

// avformat_free_context does not free a custom AVIOContext, so it goes first here. Its buffer is
// taken from pb, because libavformat may have replaced the one Open allocated. pb is null when
// Open stopped before attaching it.
struct FormatFree {
  void operator()(AVFormatContext* f) const {
    if (f->pb) {
      av_freep(&f->pb->buffer);
      avio_context_free(&f->pb);
    }
    avformat_free_context(f);
  }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The muxer writes into the output file's descriptor: an unnamed file until it is complete, so an
// interrupted export leaves nothing behind.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using IoBytes = const uint8_t*;
#else
using IoBytes = uint8_t*;
#endif

// The muxer expects the byte count or a negative AVERROR, so a failed write becomes EIO whatever
// its cause.
int WriteOut(void* opaque, IoBytes bytes, int size) {
  auto* out = static_cast<viewer::OutputFile*>(opaque);
  return out->Write({bytes, static_cast<size_t>(size)}) ? size : AVERROR(EIO);
}

// MP4 needs this to go back and fill in sizes already written. AVSEEK_SIZE asks for the file's
// size and must not move the position; AVSEEK_FORCE is only a hint that lseek would not
// understand, so it is masked off.
int64_t SeekOut(void* opaque, int64_t offset, int whence) {
  const int fd = static_cast<viewer::OutputFile*>(opaque)->NativeHandle();
  if (whence & AVSEEK_SIZE) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

}  // namespace

struct VideoWriter::Impl {
  std::string error;
  std::unique_ptr<viewer::OutputFile> out;  // destroyed after the muxer that writes into it
  VideoSpec layout;
  std::unique_ptr<AVFormatContext, FormatFree> format;
  std::unique_ptr<AVCodecContext, CodecFree> video, audio;
  // Both streams belong to `format` and are freed with it, hence plain pointers.
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  std::unique_ptr<AVFrame, FrameFree> picture, sound;
  std::unique_ptr<AVPacket, PacketFree> packet;
  std::unique_ptr<SwsContext, ScaleFree> scale;
  // Keyed by time because an encoder may return packets later than, and in a different order from,
  // the pictures sent. Drain erases an entry once its packet appears.
  std::map<int64_t, int64_t> durations;  // a picture's time -> how long it shows
  std::vector<int16_t> pending;          // samples waiting for a whole sound frame
  // Time of the next sound frame, counted in samples per channel. A SoundStart of 600 at 22050 Hz
  // starts it at 11025.
  int64_t soundPts = 0;

  // Keeps the first reason, since later failures are often just its consequences. It returns false
  // so that callers can return its result directly.
  bool Fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }
  // Positive results are successes too: avformat_write_header may return 1.
  bool Check(int r, const char* what) {
    return r >= 0 || Fail(std::string(what) + ": " + AvError(r));
  }
  bool OpenVideo();
  bool OpenAudio();
  AVStream* AddStream(AVCodecContext* c);
  bool Drain(AVCodecContext* c, AVStream* st);
  bool EncodeSound(int samples);
};

// Call this only after avcodec_open2, which fills in the setup data copied here. The time base is
// a request that the muxer may change when it writes the header.
AVStream* VideoWriter::Impl::AddStream(AVCodecContext* c) {
  AVStream* st = avformat_new_stream(format.get(), nullptr);
  if (!st || avcodec_parameters_from_context(st->codecpar, c) < 0) return nullptr;
  st->time_base = c->time_base;
  return st;
}

bool VideoWriter::Impl::OpenVideo() {
  const bool mkv = layout.Format == VideoFormat::Mkv;
  const AVCodec* codec =
      mkv ? avcodec_find_encoder(AV_CODEC_ID_FFV1) : avcodec_find_encoder_by_name("libx264");
  if (!codec)
    return Fail(mkv ? "this FFmpeg has no FFV1 encoder"
                    : "this FFmpeg has no H.264 encoder (libx264)");
  video.reset(avcodec_alloc_context3(codec));
  if (!video) return Fail("out of memory");
  AVCodecContext* c = video.get();
  // H.264 in 4:2:0 needs even sides; FFV1 keeps the picture exactly, in its own byte order.
  c->width = mkv ? layout.Width : (layout.Width + 1) & ~1;
  // 319 becomes 320, and 320 stays 320. The scaler stretches an odd picture to the new size; no
  // border is added.
  c->height = mkv ? layout.Height : (layout.Height + 1) & ~1;
  // 0RGB32 is a native-endian 0x00RRGGBB word, the layout WriteFrame receives, so the Matroska
  // path needs no conversion.
  c->pix_fmt = mkv ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
  c->time_base = {1, 1200};  // the film track's unit
  // x264's output depends on its thread count, so a fixed count keeps the result independent of
  // the machine's cores.
  c->thread_count = 1;
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  // Such containers store the codec's setup data once, in their header. The flag has to be set
  // before the encoder opens, or that data would not be ready for AddStream.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (mkv) {
    av_opt_set(c->priv_data, "coder", "rice", 0);  // Golomb-Rice: the fastest lossless coder
    av_opt_set_int(c->priv_data, "context", 0, 0);
  } else {
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "crf", "18", 0);
  }
  if (!Check(avcodec_open2(c, codec, nullptr), "cannot open the video encoder")) return false;
  videoStream = AddStream(c);
  if (!videoStream) return Fail("cannot add the video track");
  picture.reset(av_frame_alloc());
  if (!picture) return Fail("out of memory");
  // av_frame_get_buffer works out the planes from these three fields, so they come first. It may
  // pad the rows, which WriteFrame has to allow for.
  picture->format = c->pix_fmt;
  picture->width = c->width;
  picture->height = c->height;
  if (!Check(av_frame_get_buffer(picture.get(), 0), "cannot allocate a picture")) return false;
  // For Matroska `scale` stays null, and WriteFrame chooses its path by that.
  if (!mkv) {
    scale.reset(sws_getContext(layout.Width, layout.Height, AV_PIX_FMT_0RGB32, c->width, c->height,
                               AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scale) return Fail("cannot convert the pictures for H.264");
  }
  return true;
}

bool VideoWriter::Impl::OpenAudio() {
  const bool mkv = layout.Format == VideoFormat::Mkv;
  const AVCodec* codec = avcodec_find_encoder(mkv ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC);
  if (!codec)
    return Fail(mkv ? "this FFmpeg has no FLAC encoder" : "this FFmpeg has no AAC encoder");
  audio.reset(avcodec_alloc_context3(codec));
  if (!audio) return Fail("out of memory");
  AVCodecContext* c = audio.get();
  c->sample_rate = static_cast<int>(layout.Rate);
  av_channel_layout_default(&c->ch_layout, static_cast<int>(layout.Channels));
  // FLAC takes the interleaved 16-bit samples as they are; AAC wants one float plane per channel.
  // EncodeSound tells the two apart by this format.
  c->sample_fmt = mkv ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
  c->time_base = {1, c->sample_rate};
  c->thread_count = 1;
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  // 96 kbit/s for each channel, so stereo gets 192000.
  if (!mkv) c->bit_rate = 96000 * static_cast<int64_t>(layout.Channels);
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (!Check(avcodec_open2(c, codec, nullptr), "cannot open the sound encoder")) return false;
  audioStream = AddStream(c);
  if (!audioStream) return Fail("cannot add the sound track");
  sound.reset(av_frame_alloc());
  if (!sound) return Fail("out of memory");
  sound->format = c->sample_fmt;
  // frame_size is known only once the encoder is open, and 0 means that any size will do.
  // WriteSound gathers samples into frames of exactly this length.
  sound->nb_samples = c->frame_size > 0 ? c->frame_size : 4096;
  sound->sample_rate = c->sample_rate;
  if (av_channel_layout_copy(&sound->ch_layout, &c->ch_layout) < 0) return Fail("out of memory");
  if (!Check(av_frame_get_buffer(sound.get(), 0), "cannot allocate sound")) return false;
  // The first sample plays at the first SSMP's time.
  soundPts = av_rescale(layout.SoundStart, layout.Rate, 1200);
  return true;
}

// Takes packets until the encoder wants more input (EAGAIN) or has been flushed (EOF); both are
// success. Running it after each send keeps the encoder's output from filling up and blocking the
// next one.
bool VideoWriter::Impl::Drain(AVCodecContext* c, AVStream* st) {
  for (;;) {
    const int r = avcodec_receive_packet(c, packet.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (!Check(r, "cannot encode")) return false;
    // The lookup has to precede the rescaling, because the map's keys are in the encoder's time
    // base.
    if (c == video.get()) {
      if (auto it = durations.find(packet->pts); it != durations.end()) {
        packet->duration = it->second;
        durations.erase(it);
      }
    }
    // Matroska counts in milliseconds, for example, so a picture at 100/1200 s gets time 83. The
    // duration is converted as well.
    av_packet_rescale_ts(packet.get(), c->time_base, st->time_base);
    packet->stream_index = st->index;
    // The muxer takes over the packet's data and leaves the packet blank for the next round. It
    // may hold packets back to interleave the two tracks by time.
    if (!Check(av_interleaved_write_frame(format.get(), packet.get()), "cannot write"))
      return false;
  }
}

// One sound frame of the `samples` sample frames waiting in `pending`, which it empties.
bool VideoWriter::Impl::EncodeSound(int samples) {
  AVFrame* f = sound.get();
  // The encoder may still refer to the previous frame's buffer; this gives the frame a new one in
  // that case instead of overwriting it.
  if (!Check(av_frame_make_writable(f), "cannot allocate sound")) return false;
  f->nb_samples = samples;
  const auto channels = static_cast<size_t>(layout.Channels);
  const size_t n = static_cast<size_t>(samples) * channels;
  if (f->format == AV_SAMPLE_FMT_S16) {
    std::memcpy(f->data[0], pending.data(), n * sizeof(int16_t));
  } else {
    for (size_t ch = 0; ch < channels; ++ch) {
      auto* dst = reinterpret_cast<float*>(f->data[ch]);
      // In stereo, sample 3 of channel 1 is pending[7]. Dividing by 32768 maps -32768 to -1.0 and
      // 16384 to 0.5.
      for (size_t i = 0; i < static_cast<size_t>(samples); ++i) {
        dst[i] = static_cast<float>(pending[i * channels + ch]) / 32768.0f;
      }
    }
  }
  f->pts = soundPts;
  soundPts += samples;
  pending.clear();
  return Check(avcodec_send_frame(audio.get(), f), "cannot encode sound") &&
         Drain(audio.get(), audioStream);
}

VideoWriter::VideoWriter() : impl_(std::make_unique<Impl>()) {}

VideoWriter::~VideoWriter() = default;  // an output file not committed vanishes

const std::string& VideoWriter::Error() const { return impl_->error; }

bool VideoWriter::Open(const std::string& target, const VideoSpec& layout) {
  Impl& m = *impl_;
  m.layout = layout;
  m.out = std::make_unique<viewer::OutputFile>(target);
  if (!m.out->Open()) return m.Fail(m.out->Error());
  AVFormatContext* f = nullptr;
  const char* muxer = layout.Format == VideoFormat::Mkv ? "matroska" : "mp4";
  if (!m.Check(avformat_alloc_output_context2(&f, nullptr, muxer, target.c_str()),
               "cannot make the container")) {
    return false;
  }
  // Impl owns the context from here on, so the early returns below free it; `f` is just a short
  // name.
  m.format.reset(f);
  // No random identifiers, dates or version strings: the same film gives the same bytes.
  f->flags |= AVFMT_FLAG_BITEXACT;
  m.packet.reset(av_packet_alloc());
  if (!m.packet) return m.Fail("out of memory");
  if (!m.OpenVideo()) return false;
  if (layout.HasSound && !m.OpenAudio()) return false;
  constexpr int kIoBuffer = 64 * 1024;
  // libavformat may free or replace this buffer with its own allocator, so it must come from
  // av_malloc. Once the I/O context exists, the buffer belongs to it.
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (buffer)
    f->pb = avio_alloc_context(buffer, kIoBuffer, 1, m.out.get(), nullptr, WriteOut, SeekOut);
  // Catches a failed buffer as well as a failed context. FormatFree skips a null pb, so the buffer
  // is freed here; av_free accepts null.
  if (!f->pb) {
    av_free(buffer);
    return m.Fail("out of memory");
  }
  f->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The header describes the tracks, so both streams must have been added by now.
  return m.Check(avformat_write_header(f, nullptr), "cannot write the file");
}

// `pixels` must hold Width x Height words with no gaps between rows, and times must increase from
// picture to picture.
bool VideoWriter::WriteFrame(std::span<const uint32_t> pixels, int64_t time, int64_t duration) {
  Impl& m = *impl_;
  AVFrame* f = m.picture.get();
  if (!m.Check(av_frame_make_writable(f), "cannot allocate a picture")) return false;
  const auto* src = reinterpret_cast<const uint8_t*>(pixels.data());
  const int srcStride = m.layout.Width * 4;
  if (m.scale) {
    sws_scale(m.scale.get(), &src, &srcStride, 0, m.layout.Height, f->data, f->linesize);
  } else {
    // Row by row, because linesize may be larger than Width * 4.
    for (int y = 0; y < m.layout.Height; ++y) {
      std::memcpy(f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0],
                  src + static_cast<ptrdiff_t>(y) * srcStride, static_cast<size_t>(srcStride));
    }
  }
  f->pts = time;
  // Stored before sending, since Drain may receive this picture's packet within the same call.
  m.durations[time] = duration;
  return m.Check(avcodec_send_frame(m.video.get(), f), "cannot encode a picture") &&
         m.Drain(m.video.get(), m.videoStream);
}

bool VideoWriter::WriteSound(std::span<const int16_t> samples) {
  Impl& m = *impl_;
  // Without a sound track the samples are dropped and the call succeeds.
  if (!m.audio) return true;
  // At most one sound frame waits: hours of sound go through in time linear in their length.
  const size_t frame = static_cast<size_t>(m.sound->nb_samples) * m.layout.Channels;
  while (!samples.empty()) {
    // Sizes here count single values, not sample frames. With a frame of 2048 values and 2000
    // waiting, 100 new ones split into 48 that complete the frame and 52 that wait. EncodeSound
    // empties `pending`, so there is room on each pass.
    const size_t take = std::min(frame - m.pending.size(), samples.size());
    m.pending.insert(m.pending.end(), samples.begin(), samples.begin() + take);
    samples = samples.subspan(take);
    if (m.pending.size() == frame && !m.EncodeSound(m.sound->nb_samples)) return false;
  }
  return true;
}

bool VideoWriter::Finish() {
  Impl& m = *impl_;
  if (m.audio && !m.pending.empty()) {
    // Sample frames per channel: 1000 waiting stereo values make 500.
    const int left = static_cast<int>(m.pending.size() / m.layout.Channels);
    // An encoder that takes only whole frames gets the last one padded with silence.
    if (!(m.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) {
      m.pending.resize(static_cast<size_t>(m.sound->nb_samples) * m.layout.Channels, 0);
    }
    if (!m.EncodeSound(m.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME
                           ? left
                           : m.sound->nb_samples)) {
      return false;
    }
  }
  // A null frame marks the end of input; the encoder then hands over the packets it was holding
  // back, until EOF.
  if (!m.Check(avcodec_send_frame(m.video.get(), nullptr), "cannot encode a picture") ||
      !m.Drain(m.video.get(), m.videoStream)) {
    return false;
  }
  if (m.audio && (!m.Check(avcodec_send_frame(m.audio.get(), nullptr), "cannot encode sound") ||
                  !m.Drain(m.audio.get(), m.audioStream))) {
    return false;
  }
  // Also writes the packets still queued for interleaving, so both encoders must be drained first.
  if (!m.Check(av_write_trailer(m.format.get()), "cannot write the file")) return false;
  // The flush returns nothing: a failed write is only remembered in pb->error. Checking it before
  // Commit keeps an incomplete file from taking the target's name.
  avio_flush(m.format->pb);
  if (!m.Check(m.format->pb->error, "cannot write the file")) return false;
  const viewer::WriteResult done = m.out->Commit();
  if (!done) return m.Fail(done.error);
  return true;
}

void KeepLibraryLogToErrors() { av_log_set_level(AV_LOG_ERROR); }

}  // namespace qm::exporter
