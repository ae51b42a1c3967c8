/*
 * Reads string-table XML files into CStringTable objects, keeps them in a caller-owned map keyed
 * by language name, and tracks one current table in a file-local pointer that translate consults.
 * loadDirectory walks a folder and passes each table file to loadFile. loadFile scans the XML for
 * entry elements and a language element. registerTable stores each table by its language, dropping
 * any older table of that language. The current-table pointer takes no reference, so registerTable
 * and clearTables repoint or clear it whenever they drop the table it names. Translation has no
 * effect until setActiveLanguage has chosen a registered language.
 */
#include "text/CStringTable.h"

#include <cstring>

#include <IFileList.h>
#include <IFileSystem.h>
#include <IReadFile.h>

#include "base/XmlReader.h"

namespace irr {
namespace stringtable {

namespace {

// Points into the registry that holds it; never a reference of its own.
CStringTable* activeStringTable = 0;

// Compared together with its dot, as a case-sensitive match.
const char* const TABLE_EXTENSION = ".irrst";

// A node without a name matches nothing.
bool isNamed(io::IXMLReaderUTF8* reader, const char* name)
{
	const char* nodeName = reader->getNodeName();
	return nodeName && std::strcmp(nodeName, name) == 0;
}

bool isTextNode(io::IXMLReaderUTF8* reader)
{
	return reader->getNodeType() == io::EXN_TEXT || reader->getNodeType() == io::EXN_CDATA;
}

core::ustring16 nodeText(io::IXMLReaderUTF8* reader)
{
	return core::ustring16(reader->getNodeData());
}

// The text content of the element whose start the reader stands on: the last
// text node before its end tag.
core::ustring16 readElementText(io::IXMLReaderUTF8* reader, const char* elementName)
{
	core::ustring16 text;
	// Stops at the named end tag or at the end of input. When several text nodes occur, the last
	// one wins; with none, the result is empty.
	while (reader->read())
	{
		if (reader->getNodeType() == io::EXN_ELEMENT_END && isNamed(reader, elementName))
			break;
		if (isTextNode(reader))
			text = nodeText(reader);
	}
	return text;
}

bool isEntryElement(io::IXMLReaderUTF8* reader)
{
	return isNamed(reader, "entry") || isNamed(reader, "s");
}

// One entry, in its short form (an id attribute, the content is the text) or
// its long form (id and translation child elements).
void readEntry(io::IXMLReaderUTF8* reader, CStringTable* table)
{
	core::ustring16 id;
	core::ustring16 text;
	// Only an entry element that has attributes takes its first direct text as the translation. A
	// later translation child still overrides that text.
	bool textIsNext = false;
	// Any attribute turns on the short form, even one other than id. For example, <s
	// id="Quit">Beenden</s> gives the id "Quit" and the text "Beenden".
	if (reader->getAttributeCount() > 0)
	{
		if (const char* value = reader->getAttributeValue("id"))
			id = value;
		textIsNext = true;
	}
	while (reader->read())
	{
		const io::EXML_NODE type = reader->getNodeType();
		// Either entry name closes the entry, whichever name opened it.
		if (type == io::EXN_ELEMENT_END && isEntryElement(reader))
			break;
		if (type == io::EXN_ELEMENT)
		{
			if (isNamed(reader, "id"))
				id = readElementText(reader, "id");
			else if (isNamed(reader, "translation"))
				text = readElementText(reader, "translation");
		}
		else if (isTextNode(reader) && textIsNext)
		{
			text = nodeText(reader);
			textIsNext = false;
		}
	}
	// An entry without an id is dropped. An entry with an id but an empty text is stored with that
	// empty text.
	if (!id.empty())
		table->setEntry(id, text);
}

bool hasTableExtension(const io::path& name)
{
	// For "de.irrst", the last dot is at 2 and the tail is ".irrst", so it matches. "de.irrst.bak"
	// and names without a dot do not match.
	const s32 dot = name.findLast('.');
	return dot >= 0 && name.subString(dot, name.size() - dot) == TABLE_EXTENSION;
}

} // namespace

CStringTable::CStringTable() : LanguageName("default"), PlaceholderOpener("{{%"), PlaceholderCloser("}}")
{
}

const core::ustring16* CStringTable::findEntry(const core::ustring16& id) const
{
	const auto found = Entries.find(id);
	// The pointer refers to the stored value, so a later setEntry for the same id changes what it
	// shows.
	return found == Entries.end() ? 0 : &found->second;
}

u32 CStringTable::loadDirectory(
	StringTableMap& tables, const io::path& folder, io::IFileSystem* fileSystem, const orv::SClientLimits& limits)
{
	if (!fileSystem)
		return 0;
	// Listing whatever folder we happen to be in would load foreign tables.
	const io::path previous = fileSystem->getWorkingDirectory();
	// When the folder cannot be entered, the function returns before the working directory has
	// changed.
	if (!fileSystem->changeWorkingDirectoryTo(folder))
		return 0;
	u32 count = 0;
	if (io::IFileList* files = fileSystem->createFileList())
	{
		for (u32 i = 0; i < files->getFileCount(); ++i)
		{
			if (files->isDirectory(i) || !hasTableExtension(files->getFileName(i)))
				continue;
			io::IReadFile* file = fileSystem->createAndOpenFile(files->getFullFileName(i));
			if (!file)
				continue;
			// loadFile returns null only when it gets no file or no reader.
			CStringTable* table = loadFile(fileSystem, file, limits);
			// The directory loop's reference to the file is dropped whether or not a table came
			// back.
			file->drop();
			if (table)
			{
				registerTable(tables, table);
				// Replacements are counted too, because registerTable's result is not checked.
				++count;
			}
		}
		files->drop();
	}
	// The previous directory is restored even when no file list could be made.
	fileSystem->changeWorkingDirectoryTo(previous);
	return count;
}

CStringTable* CStringTable::loadFile(io::IFileSystem* fileSystem, io::IReadFile* file, const orv::SClientLimits& limits)
{
	if (!file)
		return 0;
	io::IXMLReaderUTF8* reader = orv::createXmlReader(fileSystem, file, limits);
	if (!reader)
		return 0;
	// The table is created only after the reader exists, so an early null return leaves nothing
	// allocated.
	CStringTable* table = new CStringTable();
	while (reader->read())
	{
		const io::EXML_NODE type = reader->getNodeType();
		if (type == io::EXN_ELEMENT)
		{
			if (isEntryElement(reader))
			{
				readEntry(reader, table);
			}
			else if (isNamed(reader, "language"))
			{
				// Without this attribute, or without any language element, the table keeps
				// "default" and can replace another table registered under that name.
				if (const char* value = reader->getAttributeValue("value"))
					table->LanguageName = value;
			}
		}
		else if (type == io::EXN_ELEMENT_END && isNamed(reader, "irr_stringtable"))
		{
			break;
		}
	}
	reader->drop();
	return table;
}

bool CStringTable::registerTable(StringTableMap& tables, CStringTable* table)
{
	if (!table)
		return false;
	// For a new language, operator[] inserts a null slot, which the check below fills.
	CStringTable*& slot = tables[table->LanguageName];
	if (!slot)
	{
		slot = table;
		return true;
	}
	// Only loading replaces tables; the current one must not be left dangling.
	if (activeStringTable == slot)
		activeStringTable = table;
	// The old table's only reference is in the registry, so dropping it here destroys it.
	slot->drop();
	slot = table;
	return false;
}

void CStringTable::clearTables(StringTableMap& tables)
{
	for (auto& entry : tables)
	{
		// Null slots are skipped.
		if (!entry.second)
			continue;
		if (activeStringTable == entry.second)
			activeStringTable = 0;
		entry.second->drop();
	}
	tables.clear();
}

CStringTable* CStringTable::findTable(const StringTableMap& tables, const core::ustring16& language)
{
	const auto found = tables.find(language);
	return found == tables.end() ? 0 : found->second;
}

bool CStringTable::setActiveLanguage(const StringTableMap& tables, const core::ustring16& language)
{
	CStringTable* table = findTable(tables, language);
	if (!table)
		return false;
	// No reference is taken. The pointer stays valid only while the registry holds the table.
	activeStringTable = table;
	return true;
}

CStringTable* CStringTable::getActiveTable()
{
	return activeStringTable;
}

CTranslationFormatter CStringTable::translate(const core::ustring16& id)
{
	// With no current table, the id is shown unchanged.
	if (!activeStringTable)
		return CTranslationFormatter(id);
	return findTranslation(id);
}

CTranslationFormatter CStringTable::findTranslation(const core::ustring16& id)
{
	const core::ustring16* text = activeStringTable->findEntry(id);
	return CTranslationFormatter(text ? *text : id);
}

} // namespace stringtable
} // namespace irr
