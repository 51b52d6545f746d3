/*
 * Computes the sound one sample at a time. For each channel MixOnce applies queued events, adds
 * the channel's share, moves envelope, vibrato and slide on, and then runs the music commands that
 * are due, so a command changes its own channel's sound from the next sample on. The effect voices
 * are added last and the sum is clipped. Channels wait for one another through SyncWait, which
 * Stop also goes through.
 */
#include "synthesizer.h"

#include <algorithm>

#include "synth_tables.h"

namespace mevok {

TSynthesizer::TSynthesizer(TAudioDevice* device) : TToneGenerator(device) {
  for (TChannel& ch : channels_) {
    ch.waveform = waveTable_.waves[0];
    ch.envelopeShape = waveTable_.shapes[0];
  }
}

void TSynthesizer::StartChannel(int channel, std::span<const uint8_t> data) {
  if (channel < 0 || channel >= kChannels) return;
  TChannel& ch = channels_[channel];
  ch.data = data;
  ch.position = 0;
  ch.state = TChannelState::Playing;
  ch.nextTime = tickCounter_;
}

// The state stays as it is; the next MixOnce finds the empty data and stops the channel. The index
// is not checked, so it must be 0 to 9.
void TSynthesizer::DropChannelData(int channel) {
  channels_[channel].data = {};
  channels_[channel].position = 0;
}

// The last playing channel to arrive here releases the waiting ones, itself included, all due on
// the same tick.
void TSynthesizer::SyncWait(TChannel& ch) {
  ch.state = TChannelState::Waiting;
  ch.nextTime = TimeAfter(tickCounter_, 1);
  for (const TChannel& other : channels_)
    if (other.state == TChannelState::Playing) return;
  for (TChannel& other : channels_)
    if (other.state == TChannelState::Waiting) {
      other.state = TChannelState::Playing;
      other.nextTime = TimeAfter(tickCounter_, 1);
    }
}

// Going through SyncWait first lets the others go on when this was the last channel playing. It
// may set this one to Playing too, so Stopped is written afterwards.
void TSynthesizer::Stop(TChannel& ch) {
  SyncWait(ch);
  ch.state = TChannelState::Stopped;
  ch.nextTime = TimeAfter(tickCounter_, 1);
}

void TSynthesizer::StopChannel(int channel) {
  if (channel >= 0 && channel < kChannels) Stop(channels_[channel]);
}

void TSynthesizer::QueueEvent(int channel, int32_t time, int32_t kind, int32_t value) {
  if (channel < 0 || channel >= kChannels) return;
  TChannel& ch = channels_[channel];
  ch.external = true;
  ch.events[ch.eventWrite] = {time, kind, value};
  ch.eventWrite = (ch.eventWrite + 1) % kEventQueueSize;
}

void TSynthesizer::ClearEvents() {
  for (TChannel& ch : channels_) {
    ch.eventRead = ch.eventWrite = 0;
    ch.external = false;
  }
}

void TSynthesizer::ApplyEvents(TChannel& ch, int32_t eventClock) {
  while (ch.eventRead != ch.eventWrite) {
    const TChannelEvent& e = ch.events[ch.eventRead];
    // Events are taken in queue order, so one still in the future holds back those behind it.
    if (TimeBetween(eventClock, e.time) > 0) return;
    if (e.kind == 1) ch.increment = e.value;
    if (e.kind == 2) ch.volume = static_cast<uint16_t>(e.value);
    ch.eventRead = (ch.eventRead + 1) % kEventQueueSize;
  }
}

// For example level 15, volume 4 and velocity 128 give 7680, and a master volume of 128 halves
// that to 3840. An event-driven channel uses its volume alone.
int32_t TSynthesizer::VolumeProduct(const TChannel& ch) const {
  int64_t f;
  if (ch.external)
    f = ch.volume;
  else if (ch.rest)
    f = 0;
  else
    f = static_cast<int64_t>(ch.envelopeShape[ch.envelopePosition / 2048]) * ch.volume * ch.velocity;
  // Out-of-range levels (a volume set by an event, shapes from a file) wrap as 32-bit products do.
  f = static_cast<int32_t>(f);
  if (masterVolume_ < 256) f = f * masterVolume_ / 256;
  return static_cast<int32_t>(f);
}

int32_t TSynthesizer::MixOnce(int32_t eventClock) {
  const auto& sine = SineTable();
  int64_t sum = 0;
  for (TChannel& ch : channels_) {
    if (ch.data.empty() && ch.state != TChannelState::Stopped) Stop(ch);
    if (ch.state != TChannelState::Playing && !ch.external) continue;
    ch.jumpsThisSample = 0;
    ApplyEvents(ch, eventClock);
    int32_t f = VolumeProduct(ch);
    if (f > 0) {
      sum += ch.Contribute(f);
      if (ch.vibratoSpeed != 0) {
        if (ch.vibratoDelayLeft > 0) {
          ch.vibratoDelayLeft -= tempo_;
        } else {
          int64_t swing = static_cast<int64_t>(sine[ch.vibratoPhase >> 21]) * (ch.increment / 512) * ch.vibratoDepth / 256;
          ch.phase += static_cast<uint32_t>(swing);
          if (alternate_) ch.vibratoPhase += static_cast<uint32_t>(ch.vibratoSpeed);
        }
      }
    }
    // The envelope stops short of 65536, so the shape index stays within 0 to 31.
    if (alternate_ && ch.envelopePosition + ch.envelopeSpeed < 65536) ch.envelopePosition += ch.envelopeSpeed;
    if (ch.slideDuration > 0) {
      int32_t d = ch.slideDuration;
      // r is the ticks left until the next command: r = d gives about slideStart, r = 0 about
      // slideEnd.
      int32_t r = TimeBetween(tickCounter_, ch.nextTime);
      ch.increment = static_cast<int32_t>(static_cast<int64_t>(ch.slideEnd / d) * (d - r) +
                                          static_cast<int64_t>(ch.slideStart / d) * r);
    }
    while (TimeBetween(tickCounter_, ch.nextTime) <= 0) RunCommand(ch);
  }
  int64_t a = tempoRemainder_;
  // At tempo 150 four samples from remainder 0 move 1, 1, 1 and 2 ticks: 5 in all, with no
  // fraction lost.
  tickCounter_ = TimeAfter(tickCounter_, (a + tempo_) / 120 - a / 120);
  tempoRemainder_ = a + tempo_;

  for (TEffectVoice& v : voices_) {
    if (v.remaining > 0) sum += v.Next();
  }
  // The noise wave gets one fresh random byte per sample.
  noiseState_ = noiseState_ * 1103515245u + 12345u;
  waveTable_.waves[kNoiseWave][noiseIndex_] = static_cast<uint8_t>(90 + (noiseState_ >> 16) % 78);
  noiseIndex_ = (noiseIndex_ + 1) % kWaveSteps;
  alternate_ = !alternate_;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, -32768, 32767));
}

void TSynthesizer::ComputeSample(uint32_t index, int32_t eventClock) {
  ring_[index] = static_cast<int16_t>(MixOnce(eventClock));
}

// Voice 0 is never handed out, and voice 9 may still be playing when it is returned.
int TSynthesizer::FreeVoice() const {
  for (int v = 1; v < kEffectVoices; ++v)
    if (voices_[v].remaining <= 0) return v;
  return kEffectVoices - 1;
}

void TSynthesizer::EndLoopingEffects() {
  for (TEffectVoice& v : voices_)
    if (v.loopLength > 0) v.loopLength = v.remaining = 0;
}

void TSynthesizer::SilenceEffects() {
  for (TEffectVoice& v : voices_) {
    v.remaining = 0;
    v.position = nullptr;
  }
}

}  // namespace mevok
