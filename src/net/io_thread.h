// The one thread on which the game-server sockets' I/O completes. Inside the net library only.
#pragma once

#include <boost/asio/io_context.hpp>

namespace Pexa::Net {

// The context that the I/O thread runs, starting the thread when it is not running. The thread is
// stopped and joined when the engine shuts down; a later call starts it again. What a handler
// throws is logged. Throws StateError while no engine runs. Any thread.
boost::asio::io_context& IoContext();

}  // namespace Pexa::Net
