/*
 * Builds the login window with Offline, Online and Options tabs. Each element's pointer is stored
 * in an `SLoginScreen`, which is then copied into the receiver, and the receiver's `OnEvent` tells
 * the elements apart by their `ELSI_` ids. The package list is filled before the copy, and the
 * receiver is installed before an event is posted that shows the first package.
 * `retranslateLoginScreen` later sets the fixed captions again in the active language after a
 * language change.
 */
#include "frontend/LoginScreen.h"

#include <irrlicht.h>

#include "frontend/CLoginEventReceiver.h"
#include "frontend/IFrontendHost.h"
#include "frontend/PackageList.h"
#include "frontend/Translated.h"
#include "text/ShownText.h"

namespace orv {

using irr::core::recti;
using namespace irr::gui;

namespace {

// Window coordinates are screen pixels, and the tab control's are relative to the window: a 740 by
// 540 window with a 720 by 500 tab area inside it.
const recti WINDOW_RECT(30, 30, 770, 570);
const recti TABS_RECT(10, 30, 730, 530);
const irr::s32 TAB_HEIGHT = 32;
const wchar_t* const DEFAULT_HOST = L"localhost";
const wchar_t* const DEFAULT_PORT = L"21800";
// `SColor` takes alpha first, so the nickname label is a half-transparent blue.
const irr::video::SColor NICKNAME_COLOUR(128, 0, 0, 255);

// No border, no word wrap, no background; the text as much as the label shows.
IGUIStaticText* addLabel(IGUIEnvironment* gui, const irr::core::ustring16& text, const recti& rect, IGUIElement* parent)
{
	// The label is made empty and its text set through `setShownText`, which fits the text to the
	// label.
	IGUIStaticText* label = gui->addStaticText(L"", rect, false, false, parent, -1, false);
	setShownText(gui, label, text);
	return label;
}

IGUIStaticText* addCentredLabel(IGUIEnvironment* gui, const char* id, const recti& rect, IGUIElement* parent)
{
	IGUIStaticText* label = addLabel(gui, translated(id).getText(), rect, parent);
	label->setTextAlignment(EGUIA_CENTER, EGUIA_CENTER);
	return label;
}

IGUIButton* addButton(IGUIEnvironment* gui, const char* id, const recti& rect, IGUIElement* parent, irr::s32 elementId)
{
	IGUIButton* button = gui->addButton(rect, parent, elementId, L"");
	setShownText(gui, button, translated(id).getText());
	return button;
}

IGUIEditBox* addEditBox(
	IGUIEnvironment* gui, const wchar_t* text, const recti& rect, IGUIElement* parent, const SClientLimits& limits)
{
	IGUIEditBox* box = gui->addEditBox(text, rect, true, parent, -1);
	// Every edit box, host and port included, is capped at the limits' count of login text
	// characters.
	box->setMax(static_cast<irr::u32>(limits[EL_LOGIN_TEXT_CHARACTERS]));
	return box;
}

// Irrlicht numbers a tab stop when it is made, but inside a tab that is not
// shown it gives every one the same number, and the Tab key then skips them:
// each tab's fields are numbered in the order they were made.
void orderTabStops(std::initializer_list<IGUIElement*> elements)
{
	// Numbering starts at 0 on each call, so each tab's fields form their own order.
	irr::s32 order = 0;
	for (IGUIElement* element : elements)
	{
		element->setTabStop(true);
		element->setTabOrder(order++);
	}
}

void buildOfflineTab(IGUIEnvironment* gui, SLoginScreen& screen)
{
	IGUITab* tab = screen.TabOffline;
	screen.PackageListLabel = addLabel(gui, translated("Package List:").getText(), recti(19, 26, 109, 46), tab);
	// Its id is what routes its change and reselect events to `showPackage`.
	screen.PackageList = gui->addListBox(recti(19, 46, 179, 446), tab, ELSI_PACKAGE_LIST, false);
	// Name, version, logo and description start empty; `showPackage` fills them for the selected
	// package.
	screen.PackageName = addLabel(gui, "", recti(229, 26, 689, 56), tab);
	// The image starts with no texture and draws with its alpha channel.
	screen.PackageLogo = gui->addImage(recti(219, 66, 679, 236), tab, -1, nullptr, true);
	screen.PackageVersion = addLabel(gui, "", recti(229, 46, 469, 66), tab);
	screen.PackageDescription = addLabel(gui, "", recti(219, 246, 679, 406), tab);
	// A description longer than a line goes on below, inside its panel.
	screen.PackageDescription->setWordWrap(true);
	screen.PlayButton = addButton(gui, "Play", recti(579, 416, 679, 446), tab, ELSI_PLAY);
	orderTabStops({screen.PackageList, screen.PlayButton});
}

void buildOnlineTab(IGUIEnvironment* gui, SLoginScreen& screen, const SClientLimits& limits)
{
	IGUITab* tab = screen.TabOnline;
	screen.NicknameBox = addEditBox(gui, L"", recti(229, 66, 479, 96), tab, limits);
	screen.UsernameBox = addEditBox(gui, L"", recti(229, 136, 479, 166), tab, limits);
	screen.PasswordBox = addEditBox(gui, L"", recti(229, 206, 479, 236), tab, limits);
	screen.NicknameLabel = addCentredLabel(gui, "Nickname", recti(229, 46, 479, 66), tab);
	screen.NicknameLabel->setOverrideColor(NICKNAME_COLOUR);
	screen.UsernameLabel = addCentredLabel(gui, "Username", recti(229, 116, 479, 136), tab);
	screen.PasswordLabel = addCentredLabel(gui, "Password", recti(229, 186, 479, 206), tab);
	screen.LoginButton = addButton(gui, "Login", recti(299, 266, 399, 296), tab, ELSI_LOGIN);
	screen.ServerHostBox = addEditBox(gui, DEFAULT_HOST, recti(149, 346, 329, 376), tab, limits);
	screen.ServerPortBox = addEditBox(gui, DEFAULT_PORT, recti(369, 346, 549, 376), tab, limits);
	screen.ServerHostLabel = addCentredLabel(gui, "Server Host", recti(149, 326, 329, 346), tab);
	screen.ServerPortLabel = addCentredLabel(gui, "Server Port", recti(369, 326, 549, 346), tab);
	orderTabStops({screen.NicknameBox, screen.UsernameBox, screen.PasswordBox, screen.LoginButton, screen.ServerHostBox,
		screen.ServerPortBox});
}

void buildOptionsTab(IGUIEnvironment* gui, SLoginScreen& screen, const irr::stringtable::StringTableMap& tables)
{
	IGUITab* tab = screen.TabOptions;
	screen.LanguageLabel = addLabel(gui, translated("Language").getText(), recti(25, 225, 175, 245), tab);
	const recti languageRect(25, 250, 175, 270);
	screen.LanguageBox = gui->addComboBox(languageRect, tab, ELSI_LANGUAGE);
	// The names are the tables' own; the receiver finds a choice by its place.
	IGUIFont* font = getElementFont(gui, screen.LanguageBox);

	// Without a current table the first language shows.
	const irr::stringtable::CStringTable* active = irr::stringtable::CStringTable::getActiveTable();
	// Stays at 0 when no table is active or none matches its name.
	irr::s32 selected = 0;
	irr::s32 index = 0;
	for (const auto& table : tables)
	{
		// Items are added in the map's order, the order `chooseLanguage` uses to turn a place back
		// into a language. Each name is shortened to what the box's width shows.
		screen.LanguageBox->addItem(shownLine(font, table.first, languageRect.getWidth()).c_str(), 0);
		if (active && table.first == active->getLanguageName())
			selected = index;
		++index;
	}
	// With no tables the box stays empty, and `chooseLanguage` returns on its -1 selection.
	if (screen.LanguageBox->getItemCount() > 0)
		screen.LanguageBox->setSelected(selected);
}

} // namespace

void buildLoginScreen(irr::IrrlichtDevice* device, CLoginEventReceiver& receiver)
{
	IFrontendHost& host = receiver.getHost();
	IGUIEnvironment* gui = device->getGUIEnvironment();
	SLoginScreen screen;
	screen.Device = device;

	screen.Window = gui->addWindow(WINDOW_RECT, false, nullptr, nullptr, -1);
	screen.Window->getCloseButton()->setVisible(false);
	screen.Window->setDraggable(false);

	// The tab control has a border but no filled background.
	IGUITabControl* tabs = gui->addTabControl(TABS_RECT, screen.Window, false, true, -1);
	tabs->setTabHeight(TAB_HEIGHT);
	// A tab is as wide as its caption: each may take the row's width.
	IGUIFont* tabFont = getElementFont(gui, tabs);
	// A caption may take the whole row, 730 - 10 = 720 pixels.
	const irr::s32 tabRow = TABS_RECT.getWidth();
	screen.TabOffline = tabs->addTab(shownLine(tabFont, translated("Offline").getText(), tabRow).c_str());
	screen.TabOnline = tabs->addTab(shownLine(tabFont, translated("Online").getText(), tabRow).c_str());
	screen.TabOptions = tabs->addTab(shownLine(tabFont, translated("Options").getText(), tabRow).c_str());
	tabs->setActiveTab(0);

	buildOfflineTab(gui, screen);
	buildOnlineTab(gui, screen, host.getLimits());
	buildOptionsTab(gui, screen, host.getStringTables());

	// The package list is filled before the copy below, so the receiver sees the full list.
	loadPackageList(device, screen.PackageList, host.getProgramDirectory(), host.getLimits());

	// The receiver gets a copy of the pointers, and the local copy still points at the same
	// elements for the lines below.
	receiver.getScreen() = screen;
	// The receiver has to be installed before the event below is posted, or another receiver would
	// get it.
	device->setEventReceiver(&receiver);

	// The first item is selected, and the posted change event makes the receiver show that package
	// as a click would.
	if (screen.PackageList->getItemCount() > 0)
	{
		screen.PackageList->setSelected(0);
		irr::SEvent changed;
		changed.EventType = irr::EET_GUI_EVENT;
		changed.GUIEvent.Caller = screen.PackageList;
		changed.GUIEvent.Element = nullptr;
		changed.GUIEvent.EventType = EGET_LISTBOX_CHANGED;
		device->postEventFromUser(changed);
	}
}

void retranslateLoginScreen(const SLoginScreen& screen)
{
	// The elements are used without null checks, so this must only be called while the screen's
	// elements exist.
	IGUIEnvironment* gui = screen.Device->getGUIEnvironment();
	const auto retranslate = [gui](IGUIElement* element, const char* id) {
		setShownText(gui, element, translated(id).getText());
	};
	retranslate(screen.PackageListLabel, "Package List:");
	retranslate(screen.PlayButton, "Play");
	retranslate(screen.NicknameLabel, "Nickname");
	retranslate(screen.UsernameLabel, "Username");
	retranslate(screen.PasswordLabel, "Password");
	retranslate(screen.ServerHostLabel, "Server Host");
	retranslate(screen.ServerPortLabel, "Server Port");
	retranslate(screen.LoginButton, "Login");
	// The tooltip is rebuilt too, since it holds translated text.
	screen.LoginButton->setToolTipText(shownToolTip(gui, translated("Click to Login").getText()).c_str());
	retranslate(screen.LanguageLabel, "Language");
}

} // namespace orv
