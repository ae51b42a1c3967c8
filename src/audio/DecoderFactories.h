#pragma once
// The three built-in decoder factories, registered by every manager under
// "ogg", "wav" and "raw": one object of each per process, and an Ogg factory
// of each manager's own that holds to its limits.

#include "audio/CAudioMutex.h"
#include "audio/IAudioDecoder.h"
#include "audio/OggPageWalk.h"

namespace orv {
struct SClientLimits;
}

namespace orv {
namespace audio {

class COggAudioDecoderFactory : public IAudioDecoderFactory
{
public:
	//! Files are walked within the limits' sound rows.
	explicit COggAudioDecoderFactory(const SClientLimits& limits);
	IAudioDecoder* createAudioDecoder(IDataSource* source) override;

private:
	CAudioMutex Mutex;
	SOggPageBounds Bounds;
};

class CWavAudioDecoderFactory : public IAudioDecoderFactory
{
public:
	IAudioDecoder* createAudioDecoder(IDataSource* source) override;

private:
	CAudioMutex Mutex;
};

class CRawAudioDecoderFactory : public IAudioDecoderFactory
{
public:
	//! 22050 Hz MONO16.
	IAudioDecoder* createAudioDecoder(IDataSource* source) override;
	IAudioDecoder* createAudioDecoder(IDataSource* source, int frequency, AudioFormat format);

private:
	CAudioMutex Mutex;
};

//! Within the ledger's own limits.
COggAudioDecoderFactory* getOggDecoderFactory();
CWavAudioDecoderFactory* getWavDecoderFactory();
CRawAudioDecoderFactory* getRawDecoderFactory();

} // namespace audio
} // namespace orv
