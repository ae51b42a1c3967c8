/*
 * Makes the three built-in decoder kinds over a data source, each creation under its factory's own
 * lock, and hands out one process-wide factory of each kind.
 */
#include "audio/DecoderFactories.h"

#include "audio/COggDecoder.h"
#include "audio/CRawDecoder.h"
#include "audio/CWavDecoder.h"
#include "base/ClientLimits.h"

namespace orv {
namespace audio {

namespace {

// Rate for raw data given without one, paired with MONO16 by the one-argument form.
const int DEFAULT_RAW_FREQUENCY = 22050;

} // namespace

// Bounds are derived from the limits once, here, and shared by every decoder this factory makes.
COggAudioDecoderFactory::COggAudioDecoderFactory(const SClientLimits& limits) : Bounds(makeOggPageBounds(limits))
{
}

IAudioDecoder* COggAudioDecoderFactory::createAudioDecoder(IDataSource* source)
{
	CAudioLock lock(Mutex);
	return new COggDecoder(source, Bounds);
}

IAudioDecoder* CWavAudioDecoderFactory::createAudioDecoder(IDataSource* source)
{
	CAudioLock lock(Mutex);
	return new CWavDecoder(source);
}

IAudioDecoder* CRawAudioDecoderFactory::createAudioDecoder(IDataSource* source)
{
	return createAudioDecoder(source, DEFAULT_RAW_FREQUENCY, MONO16);
}

IAudioDecoder* CRawAudioDecoderFactory::createAudioDecoder(IDataSource* source, int frequency, AudioFormat format)
{
	CAudioLock lock(Mutex);
	return new CRawDecoder(source, frequency, format);
}

COggAudioDecoderFactory* getOggDecoderFactory()
{
	// Built from default-constructed limits, not from any manager's.
	static COggAudioDecoderFactory factory{SClientLimits()};
	return &factory;
}

CWavAudioDecoderFactory* getWavDecoderFactory()
{
	static CWavAudioDecoderFactory factory;
	return &factory;
}

CRawAudioDecoderFactory* getRawDecoderFactory()
{
	static CRawAudioDecoderFactory factory;
	return &factory;
}

} // namespace audio
} // namespace orv
