/*
 * Runs a private Xvfb for a test and acts on it from outside the program under test, as a window
 * manager or a user would. CXvfb forks Xvfb with -displayfd pointing at a pipe and reads the
 * display number back; its destructor terminates and reaps the process. Each x11 helper opens its
 * own display connection, held by a unique_ptr that closes it on return, so no connection is
 * shared between calls. Input goes in as XSendEvent events, or through XTest for held keys, and
 * pictures are taken with xwd and converted by ImageMagick through runCommand.
 */
#include "XServer.h"

#include <dlfcn.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace orv {
namespace test {

namespace {

// Reads the display number Xvfb writes once it accepts connections.
std::string readDisplayNumber(int fd, int timeoutMs)
{
	std::string number;
	// Reads one byte at a time up to the newline, polling in 100 ms slices so the deadline is
	// still checked while nothing arrives.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (std::chrono::steady_clock::now() < deadline)
	{
		pollfd waiting{fd, POLLIN, 0};
		if (::poll(&waiting, 1, 100) <= 0)
			continue;
		char c;
		const ssize_t got = ::read(fd, &c, 1);
		// End of file or a read error means Xvfb closed its end before a whole line came, for
		// example because it failed to start.
		if (got <= 0)
			break;
		if (c == '\n')
			return number;
		number += c;
	}
	// A partial number without its newline is discarded, which leaves the server's display unset.
	return std::string();
}

struct SDisplayCloser
{
	void operator()(Display* display) const { XCloseDisplay(display); }
};
typedef std::unique_ptr<Display, SDisplayCloser> DisplayPtr;

DisplayPtr openDisplay(const std::string& name)
{
	return DisplayPtr(XOpenDisplay(name.c_str()));
}

std::string nameOf(Display* display, Window window)
{
	XTextProperty property;
	if (!XGetWMName(display, window, &property))
		return std::string();
	std::string name;
	char** list = nullptr;
	int count = 0;
	// STRING names are copied as they are; other encodings go through the locale's multibyte
	// conversion, and only the first string of the list is kept.
	if (property.encoding == XA_STRING)
	{
		name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
	}
	else if (XmbTextPropertyToTextList(display, &property, &list, &count) >= Success && count > 0 && list)
	{
		name = list[0];
	}
	// The list and the property value are both Xlib allocations, and each is freed on every path
	// that obtained it.
	if (list)
		XFreeStringList(list);
	if (property.value)
		XFree(property.value);
	return name;
}

} // namespace

std::string runCommand(const std::string& command)
{
	std::string output;
	FILE* pipe = ::popen(command.c_str(), "r");
	if (!pipe)
		return output;
	char buffer[4096];
	size_t got;
	// fread returns 0 at the end of output or on an error, so a failing command yields whatever it
	// printed before.
	while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, got);
	::pclose(pipe);
	return output;
}

void keepGraphicsLibrariesLoaded()
{
	// dlopen failures are ignored; a library that cannot be found is simply not held.
	for (const char* library : {"libGLX_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
		::dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

CXvfb::CXvfb()
{
	// The pipe carries the display number from Xvfb to this process; the child is given the write
	// end by number on its command line.
	int fds[2];
	if (::pipe(fds) != 0)
		return;
	const pid_t pid = ::fork();
	if (pid == 0)
	{
		::close(fds[0]);
		// Xvfb's standard output and error go to /dev/null, keeping its messages out of the test
		// output.
		const int devNull = ::open("/dev/null", O_WRONLY);
		if (devNull >= 0)
		{
			::dup2(devNull, 1);
			::dup2(devNull, 2);
		}
		const std::string fd = std::to_string(fds[1]);
		::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
			"-noreset", static_cast<char*>(nullptr));
		::_exit(127);
	}
	::close(fds[1]);
	if (pid < 0)
	{
		::close(fds[0]);
		return;
	}
	// Pid is stored before the number is known, so a server that started but never reported is
	// still stopped by the destructor; isRunning needs both.
	Pid = pid;
	const std::string number = readDisplayNumber(fds[0], 20000);
	::close(fds[0]);
	// A reported "5" becomes ":5".
	if (!number.empty())
		Display = ":" + number;
}

CXvfb::~CXvfb()
{
	// Pid stays -1 when the pipe or the fork failed, so there is nothing to stop; waitpid reaps
	// the child so it does not linger as a zombie.
	if (Pid <= 0)
		return;
	::kill(Pid, SIGTERM);
	int status = 0;
	::waitpid(Pid, &status, 0);
}

namespace x11 {

unsigned long waitForWindow(const std::string& displayName, const std::string& namePrefix, int timeoutMs)
{
	DisplayPtr display = openDisplay(displayName);
	if (!display)
		return 0;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	// The do-while checks at least once, even with a zero timeout, and retries every 50 ms; only
	// direct children of the root are searched.
	do
	{
		Window root, parent;
		Window* children = nullptr;
		unsigned int count = 0;
		Window found = 0;
		if (XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
		{
			for (unsigned int i = 0; i < count && !found; ++i)
				if (nameOf(display.get(), children[i]).compare(0, namePrefix.size(), namePrefix) == 0)
					found = children[i];
			if (children)
				XFree(children);
		}
		if (found)
			return found;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	} while (std::chrono::steady_clock::now() < deadline);
	return 0;
}

std::string windowName(const std::string& displayName, unsigned long window)
{
	DisplayPtr display = openDisplay(displayName);
	return display ? nameOf(display.get(), window) : std::string();
}

bool windowSize(const std::string& displayName, unsigned long window, unsigned& width, unsigned& height)
{
	DisplayPtr display = openDisplay(displayName);
	XWindowAttributes attributes;
	if (!display || !XGetWindowAttributes(display.get(), window, &attributes))
		return false;
	width = static_cast<unsigned>(attributes.width);
	height = static_cast<unsigned>(attributes.height);
	return true;
}

bool sendDeleteWindow(const std::string& displayName, unsigned long window)
{
	DisplayPtr display = openDisplay(displayName);
	if (!display)
		return false;
	XEvent event;
	std::memset(&event, 0, sizeof(event));
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
	event.xclient.data.l[1] = CurrentTime;
	// With an empty event mask the event goes to the client that created the window, as a window
	// manager's close request does; XSync sends it before the connection closes.
	const Status sent = XSendEvent(display.get(), window, False, NoEventMask, &event);
	XSync(display.get(), False);
	return sent != 0;
}

std::string pixel(const std::string& displayName, unsigned long window, int x, int y)
{
	// For pixel (3, 4) the crop reads "1x1+3+4", so ImageMagick's text output holds a single pixel
	// line that includes its colour.
	const std::string command = "xwd -display " + displayName + " -id " + std::to_string(window) +
		" -silent | convert xwd:- -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) + " txt:- 2>/dev/null";
	const std::string text = runCommand(command);
	// The first line is ImageMagick's own header, which holds a '#' too.
	const std::string::size_type hash = text.find('#', text.find('\n'));
	// Seven characters: the '#' and six hex digits.
	if (hash == std::string::npos || hash + 7 > text.size())
		return std::string();
	return text.substr(hash, 7);
}

bool click(const std::string& displayName, unsigned long window, int x, int y)
{
	DisplayPtr display = openDisplay(displayName);
	if (!display)
		return false;
	XEvent event;
	std::memset(&event, 0, sizeof(event));
	event.xmotion.type = MotionNotify;
	event.xmotion.window = window;
	event.xmotion.x = x;
	event.xmotion.y = y;
	// The motion event comes first so the window sees the pointer at (x, y) before the press.
	bool sent = XSendEvent(display.get(), window, True, PointerMotionMask, &event) != 0;
	for (int type : {ButtonPress, ButtonRelease})
	{
		std::memset(&event, 0, sizeof(event));
		event.xbutton.type = type;
		event.xbutton.window = window;
		event.xbutton.button = Button1;
		event.xbutton.x = x;
		event.xbutton.y = y;
		// The release carries Button1Mask in its state because the button was down just before,
		// which is what a real release reports.
		event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
		event.xbutton.same_screen = True;
		// sent stays true only if all three events were sent.
		sent = XSendEvent(display.get(), window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
				   &event) != 0 &&
			sent;
		XSync(display.get(), False);
		// Each event is synced and followed by a pause so that the press and the release reach the
		// window in order and apart.
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	return sent;
}

bool key(const std::string& displayName, unsigned long window, const char* keyName, bool down)
{
	DisplayPtr display = openDisplay(displayName);
	const KeySym symbol = XStringToKeysym(keyName);
	if (!display || symbol == NoSymbol)
		return false;
	XEvent event;
	std::memset(&event, 0, sizeof(event));
	event.xkey.type = down ? KeyPress : KeyRelease;
	event.xkey.window = window;
	event.xkey.root = DefaultRootWindow(display.get());
	// The keycode comes from the server's current keyboard mapping for that keysym.
	event.xkey.keycode = XKeysymToKeycode(display.get(), symbol);
	event.xkey.same_screen = True;
	const bool sent = XSendEvent(display.get(), window, True, down ? KeyPressMask : KeyReleaseMask, &event) != 0;
	XSync(display.get(), False);
	return sent;
}

bool setKeyRepeat(const std::string& displayName, unsigned delayMs, unsigned intervalMs)
{
	DisplayPtr display = openDisplay(displayName);
	if (!display)
		return false;
	XKeyboardControl control;
	control.auto_repeat_mode = AutoRepeatModeOn;
	// Auto-repeat is switched on first; setting a delay and an interval alone would not make keys
	// repeat while it is off.
	XChangeKeyboardControl(display.get(), KBAutoRepeatMode, &control);
	const bool rate = XkbSetAutoRepeatRate(display.get(), XkbUseCoreKbd, delayMs, intervalMs) != False;
	XSync(display.get(), False);
	// Only the result of the rate call is reported.
	return rate;
}

bool holdKey(const std::string& displayName, unsigned long window, const char* keyName, bool down)
{
	DisplayPtr display = openDisplay(displayName);
	const KeySym symbol = XStringToKeysym(keyName);
	int event, error, major, minor;
	// Needs the XTEST extension; without it nothing is sent.
	if (!display || symbol == NoSymbol || !XTestQueryExtension(display.get(), &event, &error, &major, &minor))
		return false;
	// Fake key events go to the focused window, so the focus is moved there first.
	XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
	const bool sent = XTestFakeKeyEvent(display.get(), XKeysymToKeycode(display.get(), symbol), down ? True : False,
						  CurrentTime) != 0;
	XSync(display.get(), False);
	return sent;
}

SScreenshot screenshot(const std::string& displayName, unsigned long window, const std::string& artifact)
{
	SScreenshot shot;
	{
		DisplayPtr display = openDisplay(displayName);
		XWindowAttributes attributes;
		// A failure to read the size returns an empty shot without running xwd.
		if (!display || !XGetWindowAttributes(display.get(), window, &attributes))
			return shot;
		shot.width = attributes.width;
		shot.height = attributes.height;
	}
	const std::string capture = "xwd -display " + displayName + " -id " + std::to_string(window) + " -silent";
	// Raw 8-bit RGB, three bytes per pixel, with no header; the width and height above are needed
	// to read it.
	shot.rgb = runCommand(capture + " | convert xwd:- -depth 8 rgb:- 2>/dev/null");
	if (!artifact.empty())
	{
		const std::string folder = std::string(ORV_BINARY_DIR) + "/tests/artifacts/";
		std::filesystem::create_directories(folder);
		// xwd runs a second time for the PNG, so the artifact is a separate capture and can differ
		// from the bytes in rgb.
		runCommand(capture + " | convert xwd:- " + folder + artifact + ".png 2>/dev/null");
	}
	return shot;
}

SScreenshot waitForScreenshot(const std::string& displayName, unsigned long window,
	const std::function<bool(const SScreenshot&)>& ready, int timeoutMs, const std::string& artifact)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	SScreenshot shot;
	do
	{
		// No artifact is passed here, so each attempt stays in memory and only the last one is
		// written below.
		shot = screenshot(displayName, window);
		if (!shot.empty() && ready(shot))
			break;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	} while (std::chrono::steady_clock::now() < deadline);
	if (!artifact.empty() && !shot.empty())
	{
		const std::string folder = std::string(ORV_BINARY_DIR) + "/tests/artifacts/";
		std::filesystem::create_directories(folder);
		// The PNG is made from the kept bytes rather than a new capture, so it shows exactly the
		// picture the condition judged; the raw file is removed afterwards.
		const std::string raw = folder + artifact + ".rgb";
		{
			std::ofstream out(raw, std::ios::binary);
			out.write(shot.rgb.data(), static_cast<std::streamsize>(shot.rgb.size()));
		}
		runCommand("convert -size " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
			" -depth 8 rgb:" + raw + " " + folder + artifact + ".png 2>/dev/null");
		std::filesystem::remove(raw);
	}
	return shot;
}

} // namespace x11

} // namespace test
} // namespace orv
