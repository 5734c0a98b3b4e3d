# Strings and quote-like operators with the delimiters real code uses.
my $greeting = "Hello, $name!\n";
my $plain = 'It\'s $not interpolated';
my @words = qw(alpha beta gamma);
my $list = q{a {nested} brace};
my $cmd = qx/ls -l/;
my $re = qr{^\s*(\w+)\s*=\s*(.*?)\s*$}x;

# A comma as the delimiter, as in file paths.
(my $path = $file) =~ s,^/usr/local,/opt,g;
if ($url =~ m,^https?://,i) { $secure = 1 }
$text =~ tr,a-z,A-Z,;

# Bracketed substitutions: blanks and comments between the parts.
$html =~ s{<b>(.*?)</b>}
          {<strong>$1</strong>}gs;
$text =~ s(abc) # the old spelling
          (xyz)g;
$line =~ s[\s+$] [];
$s =~ s/foo/bar/gi;
$t =~ y/a-c/A-C/;

# A hash key that looks like an operator is a plain word.
my %h = (s => 1, y => 2, q => 3);
print $h{s} + $h{y}, "\n";
