// Ogg files walked page by page before Tremor opens them: chains of links,
// files of many pages and files of broken pages, each just within and just
// past its bound at the ledger's values, either refused with its reason or
// decoded whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/CMemorySource.h"
#include "audio/DecoderFactories.h"
#include "audio/OggPageWalk.h"
#include "base/Limits.h"

using namespace orv::audio;
using orv::limitOf;
using orv::test::brokenOggPage;
using orv::test::Bytes;
using orv::test::chainOgg;
using orv::test::oggWithBrokenPages;
using orv::test::oggWithPages;
using orv::test::readFixture;
using orv::test::splitOggPages;

namespace {

const int LINKS = static_cast<int>(limitOf(orv::EL_SOUND_LINKS));
const int PAGES = static_cast<int>(limitOf(orv::EL_SOUND_PAGES));
const int BROKEN = static_cast<int>(limitOf(orv::EL_SOUND_BROKEN_PAGES));

Bytes concat(Bytes a, const Bytes& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

} // namespace

TEST(AudioOggPages, WalkedBeforeTremorOpensThem)
{
	const Bytes one = readFixture("mono_440.ogg");
	// A header that claims more segments than the file holds after it.
	Bytes claimsPastEnd = brokenOggPage(255);
	claimsPastEnd.resize(27 + 40);
	// Wrong CRCs on places that claim no bytes: Tremor passes each at the
	// cost of its header, as it passes a page.
	Bytes emptyClaims;
	for (int i = 0; i < 1000; ++i)
		emptyClaims = concat(emptyClaims, brokenOggPage(0));
	struct Case
	{
		const char* name;
		Bytes bytes;
		// Empty when the file plays.
		std::string refusal;
		// The links of a file that plays.
		int links;
	} cases[] = {
		{"one link", one, "", 1},
		{"links at the bound", chainOgg(one, LINKS), "", LINKS},
		{"links past the bound", chainOgg(one, LINKS + 1), "more than 16 chained links or streams", 0},
		{"links past the bound, a byte of junk between", chainOgg(one, LINKS + 1, Bytes(1, 'x')),
			"more than 16 chained links or streams", 0},
		{"links past the bound inside a broken page's claim", concat(brokenOggPage(255), chainOgg(one, LINKS + 1)),
			"more than 16 chained links or streams", 0},
		{"pages at the bound", oggWithPages(one, PAGES), "", 1},
		{"pages past the bound", oggWithPages(one, PAGES + 1), "more than 65536 pages", 0},
		{"broken pages at the bound", oggWithBrokenPages(one, BROKEN), "", 1},
		{"broken pages past the bound", oggWithBrokenPages(one, BROKEN + 1), "more than 16 broken pages", 0},
		{"a header claiming segments past the end", concat(one, claimsPastEnd), "", 1},
		{"1,000 broken pages that claim no other", concat(one, emptyClaims), "", 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CMemorySource* source = new CMemorySource(c.bytes.data(), static_cast<int>(c.bytes.size()));
		IAudioDecoder* decoder = getOggDecoderFactory()->createAudioDecoder(source);
		source->drop();
		ASSERT_NE(decoder, nullptr);
		EXPECT_EQ(std::string(decoder->getRefusal()), c.refusal);
		EXPECT_EQ(decoder->isValid(), c.refusal.empty());
		if (decoder->isValid())
		{
			// One link of the fixture is a second of 22,050 Hz mono.
			EXPECT_EQ(decoder->getTotalSize(), 22050 * c.links);
			std::vector<char> block(65536);
			int bytes = 0;
			for (int got; (got = decoder->read(block.data(), static_cast<int>(block.size()))) > 0;)
				bytes += got;
			EXPECT_EQ(bytes, 2 * 22050 * c.links);
		}
		decoder->drop();
	}
}

// The walk stops at the first count past its bound, whatever follows, and
// leaves the source where Tremor starts.
TEST(AudioOggPages, WalkStopsAtTheFirstCountPast)
{
	const Bytes chain = chainOgg(readFixture("mono_440.ogg"), 40);
	struct Case
	{
		const char* name;
		SOggPageBounds bounds;
		EOggPageWalk walk;
		SOggPageCount count;
	} cases[] = {
		{"within", {40, 1000, 0}, EOPW_WITHIN, {40, 40 * 3, 0}},
		{"links", {2, 1000, 0}, EOPW_LINKS, {3, 2 * 3 + 1, 0}},
		{"pages", {40, 6, 0}, EOPW_PAGES, {2, 7, 0}},
	};
	const size_t pagesPerLink = splitOggPages(readFixture("mono_440.ogg")).size();
	ASSERT_EQ(pagesPerLink, 3u);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CMemorySource source(chain.data(), static_cast<int>(chain.size()));
		source.seek(100, false);
		SOggPageCount count;
		EXPECT_EQ(walkOggPages(&source, c.bounds, count), c.walk);
		EXPECT_EQ(count.links, c.count.links);
		EXPECT_EQ(count.pages, c.count.pages);
		EXPECT_EQ(count.brokenPages, c.count.brokenPages);
		EXPECT_EQ(source.getCurrentPos(), 0);
	}
}
