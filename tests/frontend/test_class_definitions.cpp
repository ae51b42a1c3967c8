/*
 * Checks that CClassDefinitionReader turns an XML document of object classes into classes of the
 * object manager, with typed attributes and scripts taken from CDATA or from files. The fixture
 * writes each document into a temporary folder and reads it back as a file through a null Irrlicht
 * device, so the reader takes the same path it would for any file. classes() wraps a body in the
 * version-1 root, and which() runs a class's compiled script to see which source it came from.
 * Classes stay in the manager singleton across reads, so tests either use fresh names or destroy
 * the instance between cases.
 */
#include <string>

#include <angelscript.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/Limits.h"
#include "base/Refusal.h"
#include "frontend/CClassDefinitionReader.h"
#include "script/CScriptModule.h"
#include "support/engine_fixture.h"
#include "support/script_world.h"
#include "world/CObjectClass.h"
#include "world/CObjectManager.h"
#include "world/SAttribute.h"

namespace {

using namespace orv;

// The script host with its world, a null device for the files, and a folder
// for the documents.
class ClassDefinitions : public ::testing::Test
{
protected:
	// The device is made in the member initialiser and dropped after each test.
	~ClassDefinitions() override { device->drop(); }

	// Reads the document as a file of the folder.
	void read(const std::string& document, const std::string& name = "classes.xml",
		const SClientLimits& limits = SClientLimits())
	{
		folder.write(name, document);
		// A reader is made for each call, so each read gets the limits passed to it, while its
		// classes land in the manager singleton.
		CClassDefinitionReader(device, &world.scripts(), limits).read((folder.path() + name).c_str());
	}

	CObjectClass* find(const char* name) { return CObjectManager::getInstance()->findObjectClass(name); }

	// What the class's script answers from "string which()"; empty without it.
	std::string which(const char* className)
	{
		// Tells apart three outcomes: no class at all, a class without compiled code or without
		// which() (empty), and the answer from running it.
		CObjectClass* objectClass = find(className);
		if (!objectClass)
			return "no class";
		AngelScript::asIScriptModule* code = objectClass->getModule()->getEngineModule();
		if (!code || !code->GetFunctionByDecl("string which()"))
			return "";
		return world.call(objectClass->getModule(), "string which()");
	}

	test::CScriptWorld world;
	test::CTempFolder folder;
	// The null driver gives the reader a file system without opening a window.
	irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
};

std::string classes(const std::string& body)
{
	return "<?xml version=\"1.0\"?>\n<orvclasses version=\"1\"><objectclasses>" + body +
		"</objectclasses></orvclasses>\n";
}

TEST_F(ClassDefinitions, AttributesTakeTheirTypeAndValue)
{
	struct Case
	{
		const char* attribute;
		EAttributeType type;
		irr::s64 intValue;
		float floatValue;
		const char* text;
	};
	// An absent or empty type reads as a string and a missing value as zero. An unknown or
	// differently cased type shows EAT_UINT with value 0, which the test takes as the attribute
	// left untouched.
	const Case cases[] = {
		{"<attribute name=\"a\" type=\"int\" value=\"-5\"/>", EAT_INT, -5, 0.0f, ""},
		{"<attribute name=\"a\" type=\"int\"/>", EAT_INT, 0, 0.0f, ""},
		{"<attribute name=\"a\" type=\"float\" value=\"2.5\"/>", EAT_FLOAT, 0, 2.5f, ""},
		{"<attribute name=\"a\" type=\"string\" value=\"red\"/>", EAT_STRING, 0, 0.0f, "red"},
		{"<attribute name=\"a\" value=\"no type\"/>", EAT_STRING, 0, 0.0f, "no type"},
		{"<attribute name=\"a\" type=\"\" value=\"empty type\"/>", EAT_STRING, 0, 0.0f, "empty type"},
		{"<attribute name=\"a\" type=\"double\" value=\"1.5\"/>", EAT_UINT, 0, 0.0f, ""},
		{"<attribute name=\"a\" type=\"Int\" value=\"3\"/>", EAT_UINT, 0, 0.0f, ""},
	};
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.attribute);
		// A fresh class name per case, since classes persist between reads.
		const std::string name = "typed" + std::to_string(index++);
		read(classes("<class name=\"" + name + "\">" + c.attribute + "</class>"));
		CObjectClass* objectClass = find(name.c_str());
		ASSERT_NE(objectClass, nullptr);
		const SAttribute* attribute = objectClass->getAttributes().findByName("a");
		ASSERT_NE(attribute, nullptr);
		EXPECT_EQ(attribute->type, c.type);
		if (c.type == EAT_INT)
		{
			EXPECT_EQ(static_cast<irr::s64>(attribute->intValue), c.intValue);
		}
		else if (c.type == EAT_FLOAT)
		{
			EXPECT_EQ(attribute->floatValue, c.floatValue);
		}
		else if (c.type == EAT_UINT)
		{
			EXPECT_EQ(attribute->intValue, 0u);
		}
		EXPECT_EQ(attribute->textValue.toUTF8_std(), c.text);
	}
}

TEST_F(ClassDefinitions, AnAttributeKeepsItsIdAndAnUnknownTypeLeavesItAlone)
{
	// x is declared twice: the second declaration changes its type and value but keeps id 0. y's
	// second declaration has an unknown type and leaves float 2 as it was.
	read(classes("<class name=\"c\"><attribute name=\"x\" type=\"int\" value=\"1\"/>"
				 "<attribute name=\"y\" type=\"float\" value=\"2\"/>"
				 "<attribute name=\"x\" type=\"string\" value=\"again\"/>"
				 "<attribute name=\"y\" type=\"double\" value=\"9\"/></class>"));
	CObjectClass* objectClass = find("c");
	ASSERT_NE(objectClass, nullptr);
	EXPECT_EQ(objectClass->getAttributes().size(), 2u);
	const SAttribute* x = objectClass->getAttributes().findByName("x");
	const SAttribute* y = objectClass->getAttributes().findByName("y");
	ASSERT_TRUE(x && y);
	EXPECT_EQ(x->id, 0);
	EXPECT_EQ(x->type, EAT_STRING);
	EXPECT_EQ(x->textValue.toUTF8_std(), "again");
	EXPECT_EQ(y->id, 1);
	EXPECT_EQ(y->type, EAT_FLOAT);
	EXPECT_EQ(y->floatValue, 2.0f);
}

TEST_F(ClassDefinitions, OnlyVersionOneDefinesClasses)
{
	struct Case
	{
		const char* what;
		std::string document;
		bool defined;
	};
	// Only a version-1 root defines classes, yet a document without a root element does too. A
	// class must sit inside objectclasses. A document cut off inside a later element still keeps
	// the class read before the cut, and bytes that are not XML define nothing.
	const Case cases[] = {
		{"version 1", classes("<class name=\"v\"/>"), true},
		{"version 2", "<orvclasses version=\"2\"><objectclasses><class name=\"v\"/></objectclasses></orvclasses>",
			false},
		{"no version", "<orvclasses><objectclasses><class name=\"v\"/></objectclasses></orvclasses>", false},
		{"no root", "<objectclasses><class name=\"v\"/></objectclasses>", true},
		{"a class outside the list", "<orvclasses version=\"1\"><class name=\"v\"/></orvclasses>", false},
		{"cut after the class", "<orvclasses version=\"1\"><objectclasses><class name=\"v\"/><class name=\"w", true},
		{"not XML", "\x89PNG\r\n\x1a\n", false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Destroying the manager before each case makes find("v") show only what this document
		// defined.
		CObjectManager::destroyInstance();
		read(c.document);
		EXPECT_EQ(find("v") != nullptr, c.defined);
	}
	CObjectManager::destroyInstance();
	// A file that does not exist defines nothing.
	CClassDefinitionReader(device, &world.scripts(), SClientLimits()).read((folder.path() + "missing.xml").c_str());
	EXPECT_EQ(find("v"), nullptr);
}

TEST_F(ClassDefinitions, ScriptsComeFromCDATAOrAFile)
{
	folder.write("class.as", "string which() { return \"file\"; }");
	folder.write("empty.as", "");
	const std::string file = folder.path() + "class.as";
	struct Case
	{
		const char* what;
		std::string script;
		const char* answer;
	};
	// CDATA wins over a file attribute on the same element, and the last CDATA section and the
	// last script element win. Plain text is not compiled. A missing file, an empty file or no
	// file leaves the class without which().
	const Case cases[] = {
		{"CDATA", "<script><![CDATA[\n string which() { return \"cdata\"; }\n]]></script>", "cdata"},
		{"a file", "<script file=\"" + file + "\"/>", "file"},
		{"CDATA beside a file attribute",
			"<script file=\"" + file + "\"><![CDATA[string which() { return \"cdata\"; }]]></script>", "cdata"},
		{"two CDATA sections: the last",
			"<script><![CDATA[string which() { return \"one\"; }]]><![CDATA[string which() { return \"two\"; }]]>"
			"</script>",
			"two"},
		{"two script elements: the last",
			"<script file=\"" + file + "\"/><script><![CDATA[string which() { return \"cdata\"; }]]></script>",
			"cdata"},
		{"plain text is not code", "<script>string which() { return \"text\"; }</script>", ""},
		{"a missing file", "<script file=\"" + folder.path() + "none.as\"/>", ""},
		{"an empty file", "<script file=\"" + folder.path() + "empty.as\"/>", ""},
		{"no file attribute", "<script/>", ""},
	};
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string name = "scripted" + std::to_string(index++);
		read(classes("<class name=\"" + name + "\">" + c.script + "</class>"));
		EXPECT_EQ(which(name.c_str()), c.answer);
	}
}

// Each script element reads its file, however often the classes name it:
// what they read together is bounded, each opening at its least.
TEST_F(ClassDefinitions, ScriptFilesReadTogetherStayWithinTheirBound)
{
	folder.write("class.as", "string which() { return \"file\"; }");
	const std::string element = "<script file=\"" + folder.path() + "class.as\"/>";
	// The bound is three times the least one file opening counts for. Class a's three elements,
	// all naming the same file, use it up, so b's element is refused and one refusal is recorded.
	const SClientLimits limits = SClientLimits().set(EL_CLASS_SCRIPT_FILES_BYTES, 3 * limitOf(EL_LOAD_FILE_OPEN_BYTES));
	// Clearing the refusal count first makes the count of 1 belong to this read alone.
	forgetRefusals();
	read(classes(
			 "<class name=\"a\">" + element + element + element + "</class><class name=\"b\">" + element + "</class>"),
		"classes.xml", limits);
	EXPECT_EQ(which("a"), "file");
	EXPECT_EQ(which("b"), "") << "past the bound no file is read";
	EXPECT_EQ(countRefusals("script: class files"), 1u);
}

TEST_F(ClassDefinitions, ReadingAgainKeepsClassesAndReloadsTheirScripts)
{
	const std::string document = classes("<class name=\"again\"><attribute name=\"hp\" type=\"int\" value=\"3\"/>"
										 "<script><![CDATA[string which() { return \"first\"; }]]></script>"
										 "</class><class name=\"bare\"/>");
	read(document);
	CObjectClass* objectClass = find("again");
	ASSERT_NE(objectClass, nullptr);
	// Changing hp after the first read shows that reading again resets it to the document's value.
	objectClass->getAttributes().findByName("hp")->setInt(10);
	ASSERT_NE(find("bare"), nullptr);
	EXPECT_EQ(find("bare")->getAttributes().size(), 0u);
	// A class without a script still gets a compiled module.
	EXPECT_NE(find("bare")->getModule()->getEngineModule(), nullptr);

	std::string changed = document;
	changed.replace(changed.find("first"), 5, "again");
	read(changed);
	// Reading again keeps the same CObjectClass object and the attribute's id, resets hp to 3 and
	// compiles the changed script.
	EXPECT_EQ(find("again"), objectClass);
	EXPECT_EQ(objectClass->getAttributes().size(), 1u);
	EXPECT_EQ(objectClass->getAttributes().findByName("hp")->id, 0);
	EXPECT_EQ(objectClass->getAttributes().findByName("hp")->getInt(), 3);
	EXPECT_EQ(which("again"), "again");
}

TEST_F(ClassDefinitions, AClassWithoutNameIsTheEmptyName)
{
	// A class element without a name attribute is defined under the empty name, and its attributes
	// are still read.
	read(classes("<class><attribute name=\"a\" value=\"x\"/></class>"));
	ASSERT_NE(find(""), nullptr);
	EXPECT_NE(find("")->getAttributes().findByName("a"), nullptr);
}

} // namespace
