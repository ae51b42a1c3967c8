/*
 * Owns one OpenAL device and context and every audio source made through it, with decoder
 * factories keyed by file extension and data source factories tried in priority order. initialize
 * opens the device, wraps the context in a shared CAudioContext that each source holds, and reads
 * how many sources the device plays; shutdown releases the sources and ends that shared context
 * before destroying it. Each create path checks for room, finds a decoder by extension, builds a
 * data source, decodes it, and lists the resulting source under its name, with the manager holding
 * one reference. Most public calls take Mutex, and the private helpers run with it already held.
 */
#include "audio/CAudioManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/AudioText.h"
#include "audio/CAudioSource.h"
#include "audio/CContextScope.h"
#include "audio/CMemorySource.h"
#include "audio/DecoderFactories.h"
#include "audio/ILogger.h"
#include "audio/OpenALText.h"
#include "base/Bound.h"
#include "base/Refusal.h"

namespace orv {
namespace audio {

namespace {

// Names the manager in each of its log lines.
const char* const SENDER = "AudioManager";
const char* const FAILED = "Failed to create Audio Source (%s): ";

// The context attributes: a (key, value) pair for the rate, room for two
// more pairs, all zero-terminated.
const int CONTEXT_ATTRIBUTE_COUNT = 6;

} // namespace

bool CAudioManager::checkError()
{
	CContextScope scope(Context);
	// Without a current context every AL call fails on its own account:
	// only the device's own error is worth naming then.
	if (alcGetCurrentContext())
	{
		const ALenum error = alGetError();
		if (error != AL_NO_ERROR)
		{
			getLogger()->logError(SENDER, "OpenAL Error: %s.", getALErrorText(error));
			return true;
		}
	}
	// Before a device is open, or after opening it failed, only the AL error can be reported.
	if (!Device)
		return false;
	// Reading the ALC error also clears it, so each device error is logged once.
	const ALCenum error = alcGetError(Device);
	if (error != ALC_NO_ERROR)
	{
		getLogger()->logError(SENDER, "OpenAL Error: %s.", getALCErrorText(Device, error));
		return true;
	}
	return false;
}

// The unnamed third argument is ignored. The call returns false when the manager is already
// initialised or any OpenAL step fails; each failure undoes what was opened before it, so Device
// and Context end null.
bool CAudioManager::initialize(const char* deviceName, int outputFrequency, int)
{
	CAudioLock lock(Mutex);
	if (Initialised)
		return false;
	// Zero-filled, so with no frequency the list starts with its terminator and the device picks
	// its own rate; 44100 gives {ALC_FREQUENCY, 44100, 0, 0, 0, 0}.
	ALCint attributes[CONTEXT_ATTRIBUTE_COUNT] = {};
	if (outputFrequency > 0)
	{
		attributes[0] = ALC_FREQUENCY;
		attributes[1] = outputFrequency;
	}
	Device = alcOpenDevice(deviceName);
	if (!Device)
	{
		getLogger()->logError(SENDER, "Failed to Create OpenAL Device.");
		// Without a device there is no device error to name; what OpenAL
		// keeps for a failed open reads as a shortage of memory, which
		// would mislead. Taken out, so no later check reports it either.
		alcGetError(nullptr);
		getLogger()->logWarning(SENDER, "No sound device was found; the game runs without sound.");
		return false;
	}
	Context = alcCreateContext(Device, attributes);
	if (!Context)
	{
		getLogger()->logError(SENDER, "Failed to Create OpenAL Context.");
		// Logs, from the device's error, why the context was refused.
		checkError();
		alcCloseDevice(Device);
		Device = nullptr;
		return false;
	}
	// The first context becomes the process's current one, as OpenAL users
	// expect; every manager's own work sets its own context on its thread.
	if (!alcGetCurrentContext() && !alcMakeContextCurrent(Context))
	{
		getLogger()->logError(SENDER, "Failed to make OpenAL Context current.");
		checkError();
		alcDestroyContext(Context);
		alcCloseDevice(Device);
		Context = nullptr;
		Device = nullptr;
		return false;
	}
	// Sources made later share this object, and through it they learn when shutdown ends the
	// context.
	Shared = new CAudioContext(Context);
	if (!Shared)
	{
		getLogger()->logError(SENDER, "Failed to Create OpenAL Context.");
		forgetCurrentContext(Context);
		alcDestroyContext(Context);
		alcCloseDevice(Device);
		Context = nullptr;
		Device = nullptr;
		return false;
	}
	Listener.setContext(Context);
	// Past the device's sources every new one would fail with an error line
	// of its own: the manager refuses them first, with one line.
	ALCint mono = 0;
	ALCint stereo = 0;
	alcGetIntegerv(Device, ALC_MONO_SOURCES, 1, &mono);
	alcGetIntegerv(Device, ALC_STEREO_SOURCES, 1, &stereo);
	// For example, 255 mono and 1 stereo give 256. A device that reports neither, or only
	// negatives, falls back to Limits[EL_SOUND_SOURCES]. The sum is taken in u64, so two large
	// ints cannot overflow it.
	SourceLimit = mono > 0 || stereo > 0 ? static_cast<irr::u64>(std::max(mono, 0)) + std::max(stereo, 0)
										 : Limits[EL_SOUND_SOURCES];
	// Drops any error the two queries left, so a device without them does not make the next
	// checkError report a failure.
	alcGetError(Device);
	CContextScope scope(Context);
	getLogger()->logInfo(SENDER, "OpenAL Version: %s", textOrEmpty(alGetString(AL_VERSION)));
	getLogger()->logInfo(SENDER, "Vendor: %s", textOrEmpty(alGetString(AL_VENDOR)));
	getLogger()->logInfo(SENDER, "Renderer: %s", textOrEmpty(alGetString(AL_RENDERER)));
	getLogger()->logInfo(SENDER, "Supported Extensions: %s", textOrEmpty(alGetString(AL_EXTENSIONS)));
	Initialised = true;
	return true;
}

void CAudioManager::shutdown()
{
	CAudioLock lock(Mutex);
	if (!Initialised)
		return;
	// Sources are dropped while the context still exists, so a source freed here deletes its names
	// in it.
	releaseAllSources();
	// Sources that callers still hold learn that their names went with it.
	Shared->end();
	Shared->drop();
	Shared = nullptr;
	Listener.setContext(nullptr);
	forgetCurrentContext(Context);
	// The context is destroyed before the device it was made on is closed.
	alcDestroyContext(Context);
	Context = nullptr;
	alcCloseDevice(Device);
	Device = nullptr;
	Initialised = false;
	getLogger()->logInfo(SENDER, "Manager successfully shutdown.");
}

void CAudioManager::update()
{
	CAudioLock lock(Mutex);
	// Each listed source that is still valid is refilled under the manager's lock, so no source is
	// created or released mid-walk.
	for (IAudioSource* source : Sources)
		if (source && source->isValid())
			source->update();
}

IAudioSource* CAudioManager::findSource(const char* name)
{
	CAudioLock lock(Mutex);
	// Sources are keyed by wide name, so the UTF-8 name is converted before the lookup.
	return findOrNull(SourceIndex, utf8ToWide(name));
}

void CAudioManager::releaseAllSources()
{
	CAudioLock lock(Mutex);
	// Drops only the manager's own reference; a source that a caller still holds stays alive for
	// that caller.
	for (IAudioSource* source : Sources)
		if (source)
			source->drop();
	Sources.clear();
	SourceIndex.clear();
}

void CAudioManager::releaseSource(IAudioSource* source)
{
	if (!source)
		return;
	CAudioLock lock(Mutex);
	// Only the first index entry that points at the source is removed; a source registered without
	// a name has none.
	for (auto it = SourceIndex.begin(); it != SourceIndex.end(); ++it)
	{
		if (it->second == source)
		{
			SourceIndex.erase(it);
			break;
		}
	}
	// The manager's reference is dropped only for a listed source, so releasing a source twice, or
	// one the manager never listed, drops nothing.
	const auto listed = std::find(Sources.begin(), Sources.end(), source);
	if (listed != Sources.end())
	{
		Sources.erase(listed);
		source->drop();
	}
}

const char* CAudioManager::getDeviceName(unsigned index)
{
	CAudioLock lock(Mutex);
	if (DeviceNames.empty())
		return "";
	// An index past the end gives the last name: with three devices, index 7 returns
	// DeviceNames[2].
	return wideToUtf8(DeviceNames[index < DeviceNames.size() ? index : DeviceNames.size() - 1]);
}

unsigned CAudioManager::getDeviceCount()
{
	CAudioLock lock(Mutex);
	return static_cast<unsigned>(DeviceNames.size());
}

const char* CAudioManager::getDefaultDeviceName()
{
	CAudioLock lock(Mutex);
	return DefaultDeviceName.empty() ? "" : wideToUtf8(DefaultDeviceName);
}

void CAudioManager::enumerateDevices()
{
	CAudioLock lock(Mutex);
	ALCenum listName = 0;
	ALCenum defaultName = 0;
	// The all-devices list is preferred. With neither extension the device list stays empty and
	// the default name is left unchanged.
	if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == AL_TRUE)
	{
		listName = ALC_ALL_DEVICES_SPECIFIER;
		defaultName = ALC_DEFAULT_ALL_DEVICES_SPECIFIER;
	}
	else if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == AL_TRUE)
	{
		listName = ALC_DEVICE_SPECIFIER;
		defaultName = ALC_DEFAULT_DEVICE_SPECIFIER;
	}
	else
	{
		return;
	}
	// A run of terminated names, ended by an empty one.
	for (const char* name = alcGetString(nullptr, listName); name && *name; name += std::strlen(name) + 1)
		DeviceNames.push_back(utf8ToWide(name));
	DefaultDeviceName = utf8ToWide(alcGetString(nullptr, defaultName));
}

// Called with Mutex held. An empty name leaves the source listed but not findable. A name already
// in use now points at the new source, and the earlier source stays listed.
void CAudioManager::registerSource(const AudioWString& name, IAudioSource* source)
{
	if (!name.empty())
		SourceIndex[name] = source;
	// The set's own reference: a caller's drop cannot free a source that the
	// audio thread still streams.
	source->grab();
	Sources.push_back(source);
	wakeAudioThread();
}

bool CAudioManager::isInitialised()
{
	CAudioLock lock(Mutex);
	return Initialised;
}

bool CAudioManager::hasSources()
{
	CAudioLock lock(Mutex);
	return !Sources.empty();
}

bool CAudioManager::hasSourceRoom(const char* name)
{
	// Without a device nothing is made; makeSource says why.
	if (!Initialised || fitsWithin(Sources.size(), 1, SourceLimit))
		return true;
	reportRefusalOnce("core", "audio: sources",
		"Audio Source (" + std::string(name) + ") refused: the sound device plays at most " +
			std::to_string(SourceLimit) + " sounds, and each sound played keeps one; further sounds are not played.");
	return false;
}

// Takes the caller's decoder reference. The new source grabs its own, so after the drop here the
// source is the decoder's remaining holder.
IAudioSource* CAudioManager::makeSource(IAudioDecoder* decoder, const char* name)
{
	// Before initialize Shared is null, so the source comes out invalid and is refused below.
	CAudioSource* source = new CAudioSource(decoder, Shared, Limits);
	decoder->drop();
	if (!source)
	{
		getLogger()->logError(SENDER, "Failed to create Audio Source (%s): Could not allocate enough memory.", name);
		return nullptr;
	}
	if (!source->isValid())
	{
		source->drop();
		getLogger()->logError(SENDER, "Failed to create Audio Source (%s): Error creating audio source.", name);
		return nullptr;
	}
	return source;
}

void CAudioManager::logUndecodable(const AudioWString& name, const AudioWString& extension, IAudioDecoder* decoder)
{
	// A null decoder or an empty refusal leads to the generic line.
	const char* refusal = decoder ? decoder->getRefusal() : "";
	if (refusal && *refusal)
		getLogger()->logError(SENDER, "Failed to create Audio Source (%s): Audio data refused by (.%s) decoder: %s.",
			wideToUtf8(name), wideToUtf8(extension), refusal);
	else
		getLogger()->logError(SENDER,
			"Failed to create Audio Source (%s): Audio data could not be decoded by (.%s) decoder.", wideToUtf8(name),
			wideToUtf8(extension));
}

IAudioSource* CAudioManager::create(const char* name, const char* fileName, bool stream)
{
	CAudioLock lock(Mutex);
	if (!hasSourceRoom(name))
		return nullptr;
	const AudioWString wideName = utf8ToWide(name);
	const AudioWString wideFile = utf8ToWide(fileName);
	const AudioWString extension = getExtension(wideFile);
	// The extension comes from the file name and must match a registered decoder key exactly.
	IAudioDecoderFactory* const decoders = findOrNull(Decoders, extension);
	if (!decoders)
	{
		getLogger()->logError(SENDER, "Failed to create Audio Source (%s): No decoder could be found for (.%s).",
			wideToUtf8(wideName), wideToUtf8(extension));
		return nullptr;
	}
	// Data sources are tried from highest priority down. One that cannot open the file passes to
	// the next, but a decoder failure ends the call without trying further sources.
	for (const auto& entry : DataSourceOrder)
	{
		IDataSourceFactory* const factory = findOrNull(DataSources, entry.second);
		if (!factory)
			continue;
		IDataSource* data = factory->createDataSource(wideToUtf8(wideFile), stream);
		if (!data)
			continue;
		if (!data->isValid())
		{
			data->drop();
			continue;
		}
		// The call's data source reference is given up once the decoder has been made from it.
		IAudioDecoder* decoder = decoders->createAudioDecoder(data);
		data->drop();
		if (!decoder || !decoder->isValid())
		{
			logUndecodable(wideName, extension, decoder);
			if (decoder)
				decoder->drop();
			return nullptr;
		}
		IAudioSource* source = makeSource(decoder, wideToUtf8(wideName));
		if (!source)
			return nullptr;
		registerSource(wideName, source);
		getLogger()->logInfo(SENDER, "Audio Source (%s) created from file %s from Data Source %s.",
			wideToUtf8(wideName), wideToUtf8(wideFile), wideToUtf8(entry.second));
		return source;
	}
	getLogger()->logError(SENDER, "Failed to create Audio Source (%s): File could not be found (.%s).",
		wideToUtf8(wideName), wideToUtf8(wideFile));
	return nullptr;
}

IAudioSource* CAudioManager::createFromDecoderFactory(const char* name, const std::function<IDataSource*()>& makeData,
	const AudioWString& extension, bool raw, int frequency, AudioFormat format)
{
	CAudioLock lock(Mutex);
	if (!hasSourceRoom(name))
		return nullptr;
	const AudioWString wideName = utf8ToWide(name);
	// Unlike create, the extension is given by the caller, not read from a file name.
	IAudioDecoderFactory* const decoders = findOrNull(Decoders, extension);
	if (!decoders)
	{
		getLogger()->logError(SENDER, "Failed to create Audio Source (%s): Codec (.%s) is not supported.",
			wideToUtf8(wideName), wideToUtf8(extension));
		return nullptr;
	}
	IDataSource* memory = makeData();
	if (!memory)
	{
		getLogger()->logError(
			SENDER, "Failed to create Audio Source (%s): Could not allocate enough memory.", wideToUtf8(wideName));
		return nullptr;
	}
	if (!memory->isValid())
	{
		memory->drop();
		getLogger()->logError(
			SENDER, "Failed to create Audio Source (%s): Audio data is corrupt.", wideToUtf8(wideName));
		return nullptr;
	}
	// A raw source needs its rate and layout, which only the raw factory
	// takes; a plug-in's factory under "raw" gets the plain call.
	CRawAudioDecoderFactory* rawFactory = raw ? dynamic_cast<CRawAudioDecoderFactory*>(decoders) : nullptr;
	IAudioDecoder* decoder = rawFactory ? rawFactory->createAudioDecoder(memory, frequency, format)
										: decoders->createAudioDecoder(memory);
	// Dropped whether or not a decoder came of it, since the data source's reference was the
	// call's to give up.
	memory->drop();
	if (!decoder)
	{
		getLogger()->logError(SENDER,
			"Failed to create Audio Source (%s): Could not allocate enough memory for decoder.", wideToUtf8(wideName));
		return nullptr;
	}
	if (!decoder->isValid())
	{
		logUndecodable(wideName, extension, decoder);
		decoder->drop();
		return nullptr;
	}
	IAudioSource* source = makeSource(decoder, wideToUtf8(wideName));
	if (!source)
		return nullptr;
	registerSource(wideName, source);
	if (raw)
		getLogger()->logInfo(SENDER, "Audio Source (%s) successfully created from raw data.", wideToUtf8(wideName));
	else
		getLogger()->logInfo(SENDER, "Audio Source (%s) successfully created from memory.", wideToUtf8(wideName));
	return source;
}

IAudioSource* CAudioManager::createFromMemory(const char* name, const char* data, int length, const char* extension)
{
	// The lambda runs before createFromDecoderFactory returns, so capturing data and length by
	// reference is enough.
	return createFromDecoderFactory(
		name, [&] { return new CMemorySource(data, length); }, utf8ToWide(extension), false, 0, MONO8);
}

IAudioSource* CAudioManager::createFromSource(const char* name, IDataSource* data, const char* extension)
{
	// A null data source is refused without a log line.
	if (!data)
		return nullptr;
	return createFromDecoderFactory(
		name,
		[data] {
			// The grab stands for the reference the call later drops, so the caller's own
			// reference stays intact.
			data->grab();
			return data;
		},
		utf8ToWide(extension), false, 0, MONO8);
}

IAudioSource* CAudioManager::createFromRaw(
	const char* name, const char* data, int length, int frequency, AudioFormat format)
{
	return createFromDecoderFactory(
		name, [&] { return new CMemorySource(data, length); }, u"raw", true, frequency, format);
}

bool CAudioManager::registerAudioDecoder(IAudioDecoderFactory* factory, const char* extension)
{
	CAudioLock lock(Mutex);
	const AudioWString key = utf8ToWide(extension);
	// An extension registered twice keeps only the newer factory. The manager stores the pointer
	// without taking a reference, and the call returns true in every case.
	Decoders[key] = factory;
	getLogger()->logInfo(SENDER, "Audio Decoder for extension .%s registered.", wideToUtf8(key));
	return true;
}

void CAudioManager::unregisterAudioDecoder(const char* extension)
{
	CAudioLock lock(Mutex);
	const AudioWString key = utf8ToWide(extension);
	// Only an extension that was registered gets a log line.
	if (Decoders.erase(key) != 0)
		getLogger()->logInfo(SENDER, "Audio Decoder for extension .%s unregistered.", wideToUtf8(key));
}

bool CAudioManager::isAudioDecoderRegistered(const char* extension)
{
	CAudioLock lock(Mutex);
	return Decoders.count(utf8ToWide(extension)) != 0;
}

IAudioDecoderFactory* CAudioManager::getAudioDecoderFactory(const char* extension)
{
	CAudioLock lock(Mutex);
	return findOrNull(Decoders, utf8ToWide(extension));
}

void CAudioManager::unregisterAllAudioDecoders()
{
	CAudioLock lock(Mutex);
	Decoders.clear();
}

void CAudioManager::sortDataSources()
{
	// The sort is stable, so higher priority comes first and equal priorities keep registration
	// order: priorities 0, 10, 0 give 10, then the first 0, then the second. Called only with
	// Mutex held.
	std::stable_sort(DataSourceOrder.begin(), DataSourceOrder.end(),
		[](const std::pair<int, AudioWString>& a, const std::pair<int, AudioWString>& b) { return a.first > b.first; });
}

bool CAudioManager::registerDataSource(IDataSourceFactory* factory, const char* name, int priority)
{
	CAudioLock lock(Mutex);
	const AudioWString key = utf8ToWide(name);
	DataSources[key] = factory;
	// Each call appends an order entry, while the map keeps one factory per name.
	DataSourceOrder.emplace_back(priority, key);
	sortDataSources();
	getLogger()->logInfo(SENDER, "Data Source named %s registered (Priority %i).", wideToUtf8(key), priority);
	return true;
}

void CAudioManager::unregisterDataSource(const char* name)
{
	CAudioLock lock(Mutex);
	const AudioWString key = utf8ToWide(name);
	if (DataSources.erase(key) != 0)
		getLogger()->logInfo(SENDER, "Data Source named %s unregistered.", wideToUtf8(key));
	// Only the first order entry under the name is removed.
	const auto pair = std::find_if(DataSourceOrder.begin(), DataSourceOrder.end(),
		[&key](const std::pair<int, AudioWString>& entry) { return entry.second == key; });
	if (pair != DataSourceOrder.end())
		DataSourceOrder.erase(pair);
	sortDataSources();
}

bool CAudioManager::isDataSourceRegistered(const char* name)
{
	CAudioLock lock(Mutex);
	return DataSources.count(utf8ToWide(name)) != 0;
}

IDataSourceFactory* CAudioManager::getDataSourceFactory(const char* name)
{
	CAudioLock lock(Mutex);
	return findOrNull(DataSources, utf8ToWide(name));
}

void CAudioManager::unregisterAllDataSources()
{
	CAudioLock lock(Mutex);
	DataSources.clear();
	DataSourceOrder.clear();
}

// The handlers are the plug-ins' business and take no lock.
void CAudioManager::registerEventHandler(IManagerEventHandler* handler)
{
	// A null handler is ignored; the same handler may be listed more than once.
	if (handler)
		EventHandlers.push_back(handler);
}

void CAudioManager::unregisterEventHandler(IManagerEventHandler* handler)
{
	if (handler)
		EventHandlers.remove(handler);
}

void CAudioManager::unregisterAllEventHandlers()
{
	EventHandlers.clear();
}

} // namespace audio
} // namespace orv
