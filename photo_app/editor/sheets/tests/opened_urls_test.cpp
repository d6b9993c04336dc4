/*
 * Checks which opened URLs turn into local paths and how their percent signs are decoded.
 */
#include "photo_app/editor/sheets/opened_urls.h"

#include <gtest/gtest.h>

namespace photo_app::editor::sheets {
namespace {

TEST(ForwardOpenedUrls, FileUrlsBecomePaths) {
  const auto paths = forward_opened_urls({
      "file:///Users/me/My%20Photos/a.jpg",
      "https://example.invalid/a.jpg",
      "file:///home/anna/%C3%A9t%C3%A9.jpg",
      "file:///home/anna/100%.jpg",
      "file:///home/anna/bad%ff.jpg",
      "file:///home/anna/cut%00.jpg",
      "file://server/share/a.jpg",
      "file:relative.jpg",
      "file:///home/anna/%2e%2E/x%2",
  });
  // Nine URLs go in and four are dropped: the https one, the one with an encoded zero byte, the
  // one naming a server and the relative one.
  ASSERT_EQ(paths.size(), 5u);
  EXPECT_EQ(paths[0], "/Users/me/My Photos/a.jpg");
  EXPECT_EQ(paths[1], "/home/anna/été.jpg");
  EXPECT_EQ(paths[2], "/home/anna/100%.jpg") << "a % without two digits stays";
  EXPECT_EQ(paths[3], "/home/anna/bad\xef\xbf\xbd.jpg") << "bytes that are no text are replaced";
  // Encoded dots are decoded but the path is not shortened.
  EXPECT_EQ(paths[4], "/home/anna/../x%2");
}

}  // namespace
}  // namespace photo_app::editor::sheets
